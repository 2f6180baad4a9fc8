/*
 * Carries a coupon's fiscal document through its life at the manager's web service, from sending
 * to cancelling, printing and recovering its XML. NFC-e and NF-e share the code, with Tipo
 * supplying the paths and words in which they differ. A send goes from EnviarNFCe to
 * enviarNFCeManager, which marks the coupon as in processing, posts the batch, consults the same
 * key and has aplicarRetornoNFCe store the outcome. The coupon row is the common state, so methods
 * read it again through Q_NFCe after a change. setarParametrosEDocNFCe must have run before, since
 * the parsing needs its delimiter and the cancel and disable requests its open parameter query.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_PDV_SQL.h"
#include "edoc/U_SAT.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Files.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <chrono>
#include <filesystem>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The order is a contract with lerRetornoNFCe, which assigns the values by position. The key must
// stay second for SegundoCampo, and the XML last because it is taken uncut.
const char* kCamposCupom = "Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,"
                           "nnf,serie,nprotcanc,xmldestinatario";
const char* kTracos = "----------------------------------------";

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Both sides are upper-cased, so exception names are found whatever case the manager writes them
// in.
bool ContemSemCaixa(const std::string& texto, const std::string& parte)
{
    return Contem(platform::text::UpperCase(texto), platform::text::UpperCase(parte));
}

// The manager's operations and words of a document kind.
struct Tipo {
    bool nfce;
    std::string caminho() const { return nfce ? "/ManagerAPIWeb/nfce/" : "/ManagerAPIWeb/nfe/"; }
    std::string visao() const { return nfce ? "TspdNFCe" : "TspdNFe"; }
    std::string palavra() const { return nfce ? "NFCe" : "NFe"; }
    std::string sigla() const { return nfce ? "NFC-e" : "NF-e"; }
};

// A value other than teNFCE is treated as NF-e.
Tipo DoTipo(TTipoEnvioNFCe TipoEnvio) { return {TipoEnvio == TTipoEnvioNFCe::teNFCE}; }

using U_eDoc::PDV::PrimeiraLinha;

// The text between the first and the second delimiter.
std::string SegundoCampo(const std::string& texto, const std::string& d)
{
    // With "," as delimiter, "1,K,100" has its first delimiter at 1 and the second at 3, so the
    // result is the single character "K". Without a second delimiter the rest of the text is
    // returned, and without a first one nothing.
    const auto inicio = texto.find(d);
    if (inicio == std::string::npos)
        return {};
    const auto fim = texto.find(d, inicio + d.size());
    return texto.substr(inicio + d.size(), fim == std::string::npos ? std::string::npos : fim - inicio - d.size());
}

// A copy of the row's values, so a coupon read earlier stays unchanged when Q_NFCe is opened
// again. Callers use this to compare the state before and after a step.
struct Cupom {
    std::string situacao, chave, numero, usuario, ignorado;
    int tipoEmissao = 1;
};

// The coupon's row of Q_NFCe.
Cupom CupomDe(Query& Q_NFCe, double idCupom)
{
    TF_eDoc::abrirCupom(Q_NFCe, idCupom);
    // A missing coupon raises, so callers can use the values without testing for an empty record.
    if (Q_NFCe.IsEmpty())
        throw std::runtime_error("Cupom " + platform::text::FormatFloat("0", idCupom) + " não encontrado.");
    const auto campo = [&](const char* nome) { return Q_NFCe.FieldByName(nome).AsString(); };
    return {campo("SITUACAO"), campo("CHAVE_ACESSO"), campo("NUMERO_CUPOM"), campo("CRIACAO_USER"),
            campo("SITUACAO_CUPOM_IGNORADO"), Q_NFCe.FieldByName("TIPO_EMISSAO_NFCE").AsInteger()};
}

// The key as the national rule builds it for the coupon's emission form: digit 35 is the form and the
// check digit follows it. A key not of 44 digits, or of an unknown form, stays as it is.
std::string ChaveNaFormaDoCupom(const Cupom& c)
{
    // The form must fit in one digit. A form outside 1 to 9, or a key of another length, is
    // returned untouched.
    if (c.chave.size() != 44 || c.tipoEmissao < 1 || c.tipoEmissao > 9)
        return c.chave;
    // The old check digit is cut off with the last position and computed anew, because it depends
    // on the digit changed below. For form 9 the character at index 34 becomes '9', and the new
    // check digit brings the key back to 44.
    std::string base = c.chave.substr(0, 43);
    base[34] = static_cast<char>('0' + c.tipoEmissao);
    return base + U_TALVO::DigitoModulo11(base, 9, false);
}

}

bool TF_eDoc::validarSituacaoEnvioNFCe(double idCupom, const TFormaEmissao& Forma)
{
    // Only "D" may be sent. A coupon in "P" may already be with the manager, so it has to be
    // resolved first.
    if (CupomDe(Q_NFCe, idCupom).situacao != "D") {
        MessageDlg("Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso tenha NFCe em "
                   "Processamento.",
                   MsgDlgType::Warning, mbOK);
        return false;
    }
    // Code 1 is the one form that needs no reason; a reason of nothing but spaces counts as
    // missing.
    if (Forma.codigo != 1 && U_TALVO::TiraEspacos(Forma.MotivoContingencia).empty()) {
        MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", MsgDlgType::Warning, mbOK);
        return false;
    }
    return true;
}

// A failed send answers False in every emission mode.
bool TF_eDoc::EnviarNFCe(double idCupom, RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada,
                         TTipoEnvioNFCe TipoEnvio)
{
    const Cupom cupom = CupomDe(Q_NFCe, idCupom);
    // The form is stored before the send because enviarNFCeManager builds the key from the stored
    // form and not from the selection. A coupon with an ID_TRANSMITIDO keeps its old form.
    if (cupom.tipoEmissao != FormaEmissaoSelecionada.codigo)
        ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET TIPO_EMISSAO_NFCE = :TIPO WHERE ID_CUPOM = :ID AND NVL(ID_TRANSMITIDO, 0) = 0"},
                   {{"TIPO", Variant(FormaEmissaoSelecionada.codigo)}, {"ID", Variant(idCupom)}}, "");
    AtualizarDataEmissaoCupom(idCupom);
    if (!validarSituacaoEnvioNFCe(idCupom, FormaEmissaoSelecionada))
        return false;
    TRetornoManager retorno;
    bool enviado = true;
    if (TipoEnvio == TTipoEnvioNFCe::teNFCE) {
        enviado = enviarNFCeManager(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
    } else if (TipoEnvio == TTipoEnvioNFCe::TeNFE) {
        EnviarNFeCupom(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
        // EnviarNFeCupom has no result of its own and fills the description on failure alone, so
        // an empty one means the send went through.
        enviado = retorno.descricaoRetorno.empty();
    }
    if (!enviado || Contem(retorno.descricaoRetorno, "Exception"))
        return false;
    // Read again, since the send has changed the row in the meantime. In form 1 only an authorised
    // or denied coupon counts as done, while another form succeeds without waiting for the
    // authorisation.
    const std::string situacao = CupomDe(Q_NFCe, idCupom).situacao;
    return situacao == "A" || situacao == "G" || FormaEmissaoSelecionada.codigo != 1;
}

// The answer is read into a record of its own: the caller's receives only the text of a failure, and
// learns the outcome from the coupon row.
void TF_eDoc::EnviarNFeCupom(RichEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TRetornoManager& retorno,
                             TTipoEnvioNFCe TipoEnvio, double idCupom)
{
    TRetornoManager lido;
    if (!enviarNFCeManager(mmFita, FormaEmissaoSelecionada, lido, TipoEnvio, idCupom))
        retorno.descricaoRetorno = lido.descricaoRetorno;
}

// The NFC-e and the point-of-sale NF-e travel the same road with their own operations and words.
bool TF_eDoc::enviarNFCeManager(RichEdit* mmFita, const TFormaEmissao& Forma, TRetornoManager& Retorno,
                             TTipoEnvioNFCe TipoEnvio, double idCupom)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    bool enviado = true;
    const auto volta = [&](const std::string& texto, TColor cor) { Fita(mmFita, texto, idCupom, cor); };
    try {
        if (!tipo.nfce)
            RichProgresso->Clear();
        // Checked before anything is written: with automatic numbering active in the manager the
        // send stops here, and the coupon keeps its key and situation.
        if (NumeroAutomatico(tipo.nfce ? "NFCE" : "NFE") == "1")
            throw std::runtime_error("Atenção! Operação não permitida!\r    O ducumento " + tipo.sigla() +
                                     " está com numeração\r      automática ativa no ManagerEdoc.");
        const Cupom antes = CupomDe(Q_NFCe, idCupom);
        // The key from before the change is needed again below, to tell whether the coupon was
        // first keyed for form 9.
        const std::string& chaveAntes = antes.chave;
        // A coupon not yet transmitted is keyed for the form it is sent in.
        if (const std::string chave = ChaveNaFormaDoCupom(antes); chave != chaveAntes)
            ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET CHAVE_ACESSO = :CHAVE WHERE ID_CUPOM = :ID AND NVL(ID_TRANSMITIDO, 0) = 0"},
                       {{"CHAVE", Variant(chave)}, {"ID", Variant(idCupom)}}, "");
        // Read back and not taken from the computed value, because the update skips a coupon that
        // already has an ID_TRANSMITIDO. The batch and the consult must both use the key that is
        // really stored.
        const std::string chaveEnviada = CupomDe(Q_NFCe, idCupom).chave;
        std::vector<std::string> lote{"Formato=tx2",
                                      "NumLote=" + platform::text::FormatFloat("0", GerarNFCeNumeroLote(TipoEnvio))};
        if (tipo.nfce)
            volta("", clBlack);
        for (const std::string& l : {std::string(kTracos), "Início do Envio da " + tipo.palavra() + " a SEFAZ", std::string(" ")})
            volta(l, clBlack);
        // Stored before the request goes out. If the connection breaks while waiting, the coupon
        // stays in "P" and can be resolved, and it is not sent a second time as a draft.
        setarNFCeProcessamento(idCupom);
        TNFCe documento{idCupom, {}, chaveEnviada, {}, {}, TipoEnvio};
        gerarTX2NFCe(documento, mmFita);
        lote.insert(lote.end(), documento.NFCe.begin(), documento.NFCe.end());
        // Applies to a coupon first keyed for form 9 and now sent in another one. The size test
        // protects the access to index 34 when the key is empty or short.
        if (tipo.nfce && chaveAntes.size() >= 35 && chaveAntes[34] == '9' && Forma.codigo != 9)
            lote.push_back("ignorarmodo=true");
        // The stored TX2 is the complete batch, header lines included, so it matches what is
        // posted.
        documento.NFCe = lote;
        gravarTX2Cupom(documento);
        volta("   Enviando arquivo...", clBlack);
        volta("   Aguardando retorno da SEFAZ...", clBlack);
        const std::string envio =
            ManagerPost(tipo.caminho() + "envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(lote))});
        // The outcome is read from a consult of the key and not from the answer to the send.
        // Descending order puts the newest record first, the line that ProcessarRetornoEnvioCupom
        // reads.
        const std::string consulta = ManagerGet(tipo.caminho() + "consulta?&" + kCamposCupom + "&Visao=" + tipo.visao() +
                                                "&Filtro=chave=" + U_CodificaTextoURL::CodificaTextoURL(chaveEnviada) +
                                                "&Ordem=handle%20desc");
        documento.chave_acesso = SegundoCampo(consulta, delimitador);
        volta("   Processando retorno da SEFAZ...", clBlack);
        ProcessarRetornoEnvioCupom(documento.chave_acesso, consulta, Retorno, Forma.descricao, tipo.nfce ? 0 : 1, idCupom);
        GravarXMLRetornoSefaz(Retorno.xmlDestinatario, consulta, idCupom);
        // The situation is stored before validaException gets its chance to raise, so a reported
        // failure still leaves the coupon in the state the manager gave.
        aplicarRetornoNFCe(Retorno, mmFita, TipoEnvio);
        // The NFC-e fails on the send answer alone; the NF-e also on the consult's description.
        if (Retorno.situacao != "A")
            validaException(tipo.nfce ? envio : Retorno.descricaoRetorno + envio);
        if (tipo.nfce && U_TALVO::TiraEspacos(Retorno.eMailEnviado) == "Sim")
            RegistrarLogNFCe("   E-mail enviado para: " + Retorno.destinatariosEmail, nullptr, idCupom);
        const std::string& s = Retorno.situacao;
        // These words have no letter of their own. Together with a contingency form they count as
        // accepted: the tape shows them in green and the document is printed.
        const bool registrada = s == "R" || s == "ENVIADA" || s == "REGISTRADA";
        if (s == "A") {
            volta("   Autorizado o uso da " + tipo.palavra(), clGreen);
        } else if (Forma.codigo != 1 && registrada) {
            volta("   " + Retorno.descricaoRetorno, clGreen);
        } else {
            volta("   " + Retorno.descricaoRetorno, clRed);
        }
        // A document the manager accepted stays sent when its first print fails: the failure goes on the tape.
        if (s == "A" || (Forma.codigo != 1 && registrada)) {
            try {
                ImprimirNFe_NFCeManagerEdoc(idCupom, Retorno.chaveAcesso, TipoEnvio, "I");
            } catch (const std::exception& e) {
                volta(std::string("   ") + e.what(), clRed);
            }
        }
    } catch (const std::exception& e) {
        // A failure does not leave this method as an exception: the caller gets false and finds
        // the text in Retorno, which is where EnviarNFeCupom takes it from.
        enviado = false;
        const std::string texto = dynamic_cast<const EAbort*>(&e) ? "Operação abortada" : e.what();
        // The stand-by mark is set or cleared just for NFC-e; an NF-e failure leaves it as it was.
        if (tipo.nfce)
            exceptionStandBy = ContemSemCaixa(texto, "EspdManNFCeStandByException");
        Retorno.descricaoRetorno = texto;
        // Logging writes to the database and may fail for the same reason as the send. The log's
        // own error then goes straight to the tape, which needs no database.
        try {
            volta("   " + texto, clRed);
        } catch (const std::exception& registro) {
            if (mmFita)
                mmFita->AddLine(std::string("   ") + registro.what(), clRed, true);
        }
    }
    // The closing lines are written after success and failure alike, so each send is framed on the
    // tape.
    for (const std::string& l : {std::string(" "), "Término do Envio da " + tipo.palavra() + " a SEFAZ", std::string(kTracos)})
        volta(l, clBlack);
    return enviado;
}

void TF_eDoc::aplicarRetornoNFCe(const TRetornoManager& Retorno, RichEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    // Turns the situation into writes on the coupon. A situation without a branch, "C" among them,
    // changes nothing here.
    const std::string& s = Retorno.situacao;
    if (s == "A") {
        setarNFCeAutorizada(Retorno);
    } else if (s == "G") {
        // The order matters: the first call stores protocol, date and key but also the situation
        // "A", and the second one corrects it to "G". Reversed, a denied coupon would end as
        // authorised.
        setarNFCeAutorizada(Retorno);
        setarNFCeDenegada(Retorno.id_documento);
    } else if (s == "P") {
        setarNFCeProcessamento(Retorno.id_documento);
    } else if (s == "D") {
        // The manager's copy is discarded before the coupon is reopened. DescartarNFCe raises on
        // failure, and the coupon then does not go back to "D" while the manager still holds the
        // document.
        DescartarNFCe(Retorno.id_documento, Retorno.chaveAcesso, mmFita, TipoEnvio);
        setarNFCeDigitacao(Retorno.id_documento);
    } else if (s == "R" || s == "ENVIADA" || s == "RECEBIDA" || s == "REGISTRADA" || s.empty()) {
        // An empty situation means the manager has no such document, so the coupon is free to be
        // sent again.
        setarNFCeDigitacao(Retorno.id_documento);
    }
}

// A key the manager does not know answers an empty record.
TRetornoManager TF_eDoc::consultarDocumentoPorChave(const std::string& Chave, TTipoEnvioNFCe TipoEnvio, double idCupom)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    const std::string resposta = ManagerGet(tipo.caminho() + "consulta?limite=1&" + kCamposCupom + "&Visao=" +
                                            tipo.visao() + "&Filtro=chave=" + U_CodificaTextoURL::CodificaTextoURL(Chave));
    validaException(resposta);
    const std::string linha = PrimeiraLinha(resposta);
    TRetornoManager r;
    r.id_documento = idCupom;
    // The blank line must be caught before lerRetornoNFCe, which raises on a line without the
    // delimiter. Callers recognise the unknown key by the empty situation.
    if (U_TALVO::TiraEspacos(linha).empty())
        return r;
    r = lerRetornoNFCe(linha, idCupom);
    // Some answers carry the bare code where the description belongs, so the known successes get a
    // readable text. Code 150 on an NFC-e gives the out-of-term wording, while an NF-e gets the
    // same text for both codes.
    if (r.descricaoRetorno == "100" || r.codigoRetorno == "100" || r.codigoRetorno == "150")
        r.descricaoRetorno = !tipo.nfce                  ? "Autorizado o uso da NFe"
                             : r.codigoRetorno != "150" ? "Autorizado o uso da NFCe"
                                                        : "Autorizado o uso da NFCe, Autorização Fora Do Prazo";
    return r;
}

// Only a manager's own answer discards the document; a transport failure leaves the coupon in processing.
std::string TF_eDoc::ResolverNFCe(double id_cupom, const std::string& chave_Acesso, RichEdit* mmFita,
                                  TTipoEnvioNFCe TipoEnvio)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    std::string resultado;
    const auto volta = [&](const std::string& texto) { Fita(mmFita, texto, id_cupom); };
    try {
        volta(kTracos);
        volta("Consultando a " + tipo.palavra() + "...");
        TRetornoManager r = consultarDocumentoPorChave(chave_Acesso, TipoEnvio, id_cupom);
        const std::string& s = r.situacao;
        // The situation comes from the manager and not from the coupon row. For other situations
        // nothing is resolved, and the empty result tells the caller that no request was made.
        if (s != "P" && s != "REGISTRADA" && s != "ENVIADA" && s != "RECEBIDA" && s != "REJEITADA") {
            volta("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem ser resolvidos!");
            volta(kTracos);
            return resultado;
        }
        volta("Resolvendo...");
        const auto inicio = std::chrono::steady_clock::now();
        const std::string resposta = resolverDocumentoManager(chave_Acesso, TipoEnvio);
        // Seconds are divided by the 86400 of a day because DateTime counts in days: 90 seconds
        // are shown as 00:01:30.
        const auto segundos =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
        RegistrarLogNFCe("Tempo de processamento Sefaz..: " +
                             platform::text::FormatDateTime("hh:nn:ss", platform::text::DateTime(segundos / 86400.0)),
                         nullptr, id_cupom);
        // Kept before the validation, so the caller gets the manager's text even when the next
        // line raises. ReenviarNFCe searches it for rejections.
        resultado = TF_SAT::ReplaceCaracteres(resposta);
        validaException(resposta);
        // The answer to the resolve request holds no coupon fields, so a second consult supplies
        // the situation to store.
        r = consultarDocumentoPorChave(chave_Acesso, TipoEnvio, id_cupom);
        aplicarRetornoNFCe(r, mmFita, TipoEnvio);
        volta(r.descricaoRetorno);
    } catch (const EManagerEDoc& e) {
        const std::string texto = e.what();
        volta("   " + texto);
        exceptionStandBy = ContemSemCaixa(texto, "EspdManNFCeStandByException");
        // The discard is skipped when the manager does not know the document, is in contingency or
        // is in stand-by. An exception raised by DescartarNFCe leaves the method at this point,
        // since the handler below does not cover this one, and the coupon is then not set to "D".
        if (!Contem(texto, "EspdManNFCeHandleNotFoundException") &&
            !Contem(texto, "O ManagerEdoc está em modo de contingência") && !exceptionStandBy)
            DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
        setarNFCeDigitacao(id_cupom);
    } catch (const std::exception& e) {
        volta(std::string("   ") + e.what());
    }
    volta(kTracos);
    return resultado;
}

TRetornoManager TF_eDoc::ConsultarNFCe(double id_Cupom, const std::string& chave_Acesso, RichEdit* mmFita,
                                       TTipoEnvioNFCe TipoEnvio)
{
    // This consult only reports: the coupon's situation is not updated, so the result may differ
    // from the row.
    for (const char* l : {kTracos, "Consultando NFCe...", "   Aguardando retorno da SEFAZ..."})
        Fita(mmFita, l, id_Cupom);
    const TRetornoManager r = consultarDocumentoPorChave(chave_Acesso, TipoEnvio, id_Cupom);
    for (const std::string& l : {"   " + r.descricaoRetorno, std::string("Término da Consulta."), std::string(kTracos)})
        Fita(mmFita, l, id_Cupom);
    return r;
}

// The cancellation record and the manager's event share one transaction on the point-of-sale
// connection, committed only when the manager confirms the cancellation.
void TF_eDoc::CancelarNFCe(double id_Cupom, const std::string& chave_Acesso, const std::string& Justificativa,
                           RichEdit* mmFita, const std::string& UserName, TTipoEnvioNFCe TipoEnvio)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    Fita(mmFita, kTracos, id_Cupom);
    Fita(mmFita, "Cancelando " + tipo.palavra() + "...", id_Cupom);
    abrirCupom(Q_Cancelamento_NFCe, id_Cupom);
    // The cancel request uses the key stored in the row, while the consult after it uses the key
    // the caller passed.
    const std::string chave = Q_Cancelamento_NFCe.FieldByName("CHAVE_ACESSO").AsString();
    // The test is on the stored situation. A coupon authorised at the manager but not yet here
    // must first be brought in step, which ReenviarNFCe does.
    if (Q_Cancelamento_NFCe.FieldByName("SITUACAO").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação "
                   "\"Autorizada\"!",
                   MsgDlgType::Warning, mbOK);
        Fita(mmFita, kTracos, id_Cupom);
        return;
    }
    // The lambdas capture local variables by reference, which holds because cancelarCupom runs
    // them before it returns.
    cancelarCupom(
        id_Cupom, Justificativa, UserName, mmFita, tipo.palavra(),
        [&] { return cancelarDocumentoManager(chave, chave_Acesso, Justificativa, TipoEnvio, id_Cupom); },
        [&](const TRetornoManager& r) { gravarProtocoloCancelamentoNFCe(r, id_Cupom); });
}

TRetornoManager TF_eDoc::cancelarDocumentoManager(const std::string& ChaveCupom, const std::string& Chave,
                                                  const std::string& Justificativa, TTipoEnvioNFCe TipoEnvio,
                                                  double idCupom)
{
    // Reads the query that setarParametrosEDocNFCe opened for the connection type, so the wrong
    // type would mean the wrong company data or a closed query.
    const auto& parametros = FtipoConexao == TTipoConexao::tcDBE ? Q_Parametros_NFCe_DBE : Q_Parametros;
    const std::string resposta = ManagerPost(
        DoTipo(TipoEnvio).caminho() + "cancela",
        {U_eDoc::CampoPost("ChaveNota", ChaveCupom), U_eDoc::CampoPost("Justificativa", Justificativa),
         U_eDoc::CampoPost("CNPJ", parametros.FieldByName("CNPJ").AsString()),
         U_eDoc::CampoPost("Grupo", parametros.FieldByName("EDOC_GRUPO").AsString())});
    validaException(resposta);
    const TRetornoManager cancelamento = LerRetornoCancelamentoCupom(resposta, delimitador);
    // The cancel answer has no situation, so the document is consulted and cancelarCupom decides
    // by that result. Only the description is taken from the cancel answer; the protocol comes
    // from the consult.
    TRetornoManager r = consultarDocumentoPorChave(Chave, TipoEnvio, idCupom);
    r.descricaoRetorno = cancelamento.descricaoRetorno;
    return r;
}

void TF_eDoc::gravarProtocoloCancelamentoNFCe(const TRetornoManager& Retorno, double idCupom)
{
    // The COMMIT ends the transaction that cancelarCupom opened, so it also makes the cancelled
    // situation permanent. It must therefore run only after the manager has answered "C".
    ExecutaPDV({"BEGIN",
                "  UPDATE TALVO_PDV.CUPOM SET CANCELAMENTO_PROTOCOLO = :PROTOCOLO WHERE ID_CUPOM = :ID;",
                "  COMMIT;",
                "END;"},
               {{"PROTOCOLO", Variant(Retorno.protocoloCancelamento)}, {"ID", Variant(idCupom)}},
               "Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: ");
}

std::string TF_eDoc::resolverDocumentoManager(const std::string& Chave, TTipoEnvioNFCe TipoEnvio)
{
    // Returns the raw answer without validating it; ResolverNFCe wants the text first and calls
    // validaException itself.
    return ManagerPost(DoTipo(TipoEnvio).caminho() + "resolve", {U_eDoc::CampoPost("chaveNota", Chave)});
}

std::string TF_eDoc::descartarDocumentoManager(const std::string& Chave, TTipoEnvioNFCe TipoEnvio)
{
    return ManagerPost(DoTipo(TipoEnvio).caminho() + "descarta", {U_eDoc::CampoPost("chaveNota", Chave)});
}

std::string TF_eDoc::inutilizarDocumentoManager(const std::string& Serie, const std::string& NotaIni,
                                                const std::string& NotaFin, const std::string& motivo,
                                                TTipoEnvioNFCe TipoEnvio)
{
    const auto& parametros = FtipoConexao == TTipoConexao::tcDBE ? Q_Parametros_NFCe_DBE : Q_Parametros;
    // The year has two digits and comes from the database's date, so 2031 is sent as "31" even if
    // the terminal's clock is wrong.
    return ManagerPost(DoTipo(TipoEnvio).caminho() + "inutiliza",
                       {U_eDoc::CampoPost("Ano", platform::text::FormatDateTime("yy", ServerDate())),
                        U_eDoc::CampoPost("Serie", Serie), U_eDoc::CampoPost("NFIni", NotaIni),
                        U_eDoc::CampoPost("NFFin", NotaFin),
                        U_eDoc::CampoPost("CNPJ", parametros.FieldByName("CNPJ").AsString()),
                        U_eDoc::CampoPost("Justificativa", motivo)});
}

std::string TF_eDoc::enviarEmailPorChave(const std::string& Emails, const std::string& Chave, TTipoEnvioNFCe TipoEnvio)
{
    // Both lines are joined and encoded as one text, unlike the other requests, which pass their
    // fields through CampoPost.
    return ManagerPost(DoTipo(TipoEnvio).caminho() + "email",
                       {U_CodificaTextoURL::CodificaTextoURL(U_eDoc::TextoLista({"EmailDestinatario=" + Emails, "ChaveNota=" + Chave}))});
}

// The authorized XML of the key, as the manager keeps it.
std::string TF_eDoc::consultarXMLDestinatario(const std::string& Chave, TTipoEnvioNFCe TipoEnvio)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    // The filter leaves out documents that are not authorised, so for them the manager has no XML
    // to return and the caller must expect an empty text.
    return ManagerGet(tipo.caminho() + "consulta?&Campos=xmldestinatario&Visao=" + tipo.visao() +
                      "&Filtro=chave=" + U_CodificaTextoURL::CodificaTextoURL(Chave) +
                      "+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc");
}

// The cancellation record and the manager's or the SAT's event share one transaction on the
// point-of-sale connection, committed only when the event answers the cancellation ("C").
void TF_eDoc::cancelarCupom(double id_Cupom, const std::string& Justificativa, const std::string& UserName,
                            RichEdit* mmFita, const std::string& Palavra, const std::function<TRetornoManager()>& Evento,
                            const std::function<void(const TRetornoManager&)>& Confirmado)
{
    try {
        // Declared outside the inner block because the answer is still needed after the
        // transaction has ended.
        TRetornoManager r;
        {
            platform::db::Transaction transacao(ConexaoPDV());
            // Tested before anything is changed: once the terminal has been closed after this
            // sale, the coupon can no longer be cancelled.
            if (caixaFechado(id_Cupom))
                throw std::runtime_error("Fechamento de caixa já realizado.");
            // The row is written before the event is requested, so a database error stops the
            // cancellation while the manager still holds the document as authorised.
            SetarCupomCancelado(platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", fDataServidor()), Justificativa,
                                UserName, id_Cupom);
            r = Evento();
            if (r.situacao == "C") {
                if (Confirmado)
                    Confirmado(r);
                // Logged before the commit, so that the message is covered by it.
                Fita(mmFita, "   Evento Registrado e Vinculado a " + Palavra + "!", id_Cupom, clGreen);
                transacao.Commit();
            }
        }
        // The refusal is told after the rollback, which would take its log line with it.
        if (r.situacao != "C")
            Fita(mmFita, "   " + r.descricaoRetorno, id_Cupom, clRed);
    } catch (const std::exception& e) {
        // The text goes to the tape directly and not through the database log, which may be what
        // has just failed.
        MessageDlg(std::string("Ocorreu um erro durante o cancelamento do Cupom! ") + e.what(), MsgDlgType::Error, mbOK);
        if (mmFita)
            mmFita->AddLine(std::string("   ") + e.what(), clRed, true);
        Fita(mmFita, kTracos, id_Cupom);
        platform::db::Abort();
    }
    Fita(mmFita, kTracos, id_Cupom);
}

void TF_eDoc::DescartarNFCe(double id_cupom, const std::string& chave_Acesso, RichEdit* mmFita,
                            TTipoEnvioNFCe TipoEnvio)
{
    const Tipo tipo = DoTipo(TipoEnvio);
    Fita(mmFita, kTracos, id_cupom);
    Fita(mmFita, "   Descartando " + tipo.palavra() + "...", id_cupom);
    std::string resposta;
    try {
        resposta = descartarDocumentoManager(chave_Acesso, TipoEnvio);
        validaException(resposta);
    } catch (const std::exception& e) {
        // Failures of any type are rethrown as a runtime_error with this prefix. In ResolverNFCe a
        // failed discard during aplicarRetornoNFCe therefore reaches the general handler and does
        // not start a second discard.
        const std::string texto = std::string("Problemas ao descartar no Manager e-Doc! ") + e.what();
        RegistrarLogNFCe("   " + texto, nullptr, id_cupom);
        throw std::runtime_error(texto);
    }
    Fita(mmFita, "   " + resposta, id_cupom);
    Fita(mmFita, kTracos, id_cupom);
}

// With MostrarExcecao a refusal raises; a granted disabling (102) is the operation's success.
TRetornoManager TF_eDoc::InutilizarNFCe(const std::string& Serie, const std::string& NotaIni,
                                        const std::string& NotaFin, const std::string& motivo, bool MostrarExcecao,
                                        TTipoEnvioNFCe TipoEnvio)
{
    // One request covers the range from NotaIni to NotaFin; for a single number both are the same.
    const std::string resposta = inutilizarDocumentoManager(Serie, NotaIni, NotaFin, motivo, TipoEnvio);
    TRetornoManager r;
    LerRetornoInutilizacaoCupom(resposta, delimitador, r);
    r.retorno_completo = resposta;
    // Without this check the caller has to look at codigoRetorno itself, as a refusal comes back
    // in the same kind of record. The full answer is in retorno_completo.
    if (MostrarExcecao)
        ValidarRetornoInutilizacaoCupom(resposta, delimitador);
    return r;
}

void TF_eDoc::EnviarEmailNFCe(double idCupom, const std::string& Emails, const std::string& Chave_Acesso,
                              RichEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    std::string resposta;
    if (!Emails.empty()) {
        Fita(mmFita, kTracos, idCupom);
        Fita(mmFita, "Enviando e-mail...", idCupom);
        resposta = enviarEmailPorChave(Emails, Chave_Acesso, TipoEnvio);
        // Raises on a refused request, so the confirmation line below is not logged for it.
        validaException(resposta);
    }
    for (const std::string& l : {"   " + resposta, "   E-mail enviado para: " + Emails, std::string(kTracos)})
        Fita(mmFita, l, idCupom);
}

namespace {

// A plain download of the PDF's address: the manager's account does not go with it.
std::string BaixaPDF(const std::string& endereco, const std::string& chave)
{
    std::string nome;
    // Only letters and digits of the key enter the file name, so it cannot contain a path
    // separator. The cast is needed because isalnum is undefined for negative char values.
    for (char c : chave)
        if (std::isalnum(static_cast<unsigned char>(c)))
            nome += c;
    // The name depends on the key alone, so a later download for the same key goes to the same
    // path.
    const auto arquivo = std::filesystem::temp_directory_path() / (nome + ".pdf");
    platform::net::HttpClient().DownloadToFile(U_TALVO::TiraEspacos(endereco), arquivo);
    return arquivo.string();
}

}

std::string TF_eDoc::ImprimirNFe_NFCeManagerEdoc(double, const std::string& chave_acesso, TTipoEnvioNFCe TipoEnvio,
                                                 const std::string& TipoImpressao)
{
    // Without a key there is nothing to print, and the empty result is not an error.
    if (U_TALVO::TiraEspacos(chave_acesso).empty())
        return {};
    try {
        const std::string chave = U_CodificaTextoURL::CodificaTextoURL(chave_acesso);
        // An NF-e ignores the terminal's print settings and TipoImpressao: its PDF is downloaded
        // and opened on each call.
        if (TipoEnvio != TTipoEnvioNFCe::teNFCE) {
            const std::string endereco = ManagerGet("/ManagerAPIWeb/nfe/imprime?chavenota=" + chave + "&url=1&ModoImpressao=PDF");
            validaException(endereco);
            U_TALVO::AbreArquivo(BaixaPDF(endereco, chave_acesso));
            return endereco;
        }
        // A closed parameter query gives an empty form, which matches no branch below, so nothing
        // is printed and nothing raises.
        const std::string forma = Q_Parametros_NFCe_DBE.Active() ? Q_Parametros_NFCe_DBE.FieldByName("FORMA_IMPRESSAO").AsString() : "";
        const std::string impressora = Q_Parametros_NFCe_DBE.Active() ? Q_Parametros_NFCe_DBE.FieldByName("NFCE_IMPRESSORA").AsString() : "";
        // Form "E" makes the manager print by itself, and only for "R"; the "I" that follows a
        // send returns empty here. The printer parameter is left out when none is configured.
        if (forma == "E" && TipoImpressao == "R")
            return ManagerGet("/ManagerAPIWeb/nfce/imprime?ChaveNota=" + chave + "&Url=0&ModoImpressao=impressora" +
                              (impressora.empty() ? "" : "&Impressora=" + U_CodificaTextoURL::CodificaTextoURL(impressora)) +
                              "&quantidade=1&TextoLivre=SEGUNDA%20VIA");
        // Form "L" is the one NFC-e form that also prints on the first pass "I". The manager gives
        // an address, and the file is downloaded and printed on this machine, marked "SEGUNDA VIA"
        // for "R".
        if (forma == "L") {
            const std::string endereco = ManagerGet("/ManagerAPIWeb/nfce/imprime?chavenota=" + chave + "&url=1" +
                                                    (TipoImpressao == "R" ? "&TextoLivre=SEGUNDA%20VIA" : ""));
            validaException(endereco);
            U_TALVO::ImprimeArquivo(BaixaPDF(endereco, chave_acesso));
            return endereco;
        }
        // Form "P" hands the key to the manager's print service, again just for "R". CNPJ and
        // group can be read without a test because the form itself came from the open query.
        if (forma == "P" && TipoImpressao == "R")
            return ManagerPost("/ManagerAPIWeb/printmanager",
                               {U_eDoc::CampoPost("chave", chave_acesso), "Visao=TspdNFCe", "sincronizadopm=0",
                                U_eDoc::CampoPost("cnpj", Q_Parametros_NFCe_DBE.FieldByName("CNPJ").AsString()),
                                U_eDoc::CampoPost("grupo", Q_Parametros_NFCe_DBE.FieldByName("EDOC_GRUPO").AsString())});
        return {};
    } catch (const std::exception& e) {
        // Failures leave as a plain runtime_error, which enviarNFCeManager catches so that a
        // printing problem does not undo a finished send.
        throw std::runtime_error(e.what());
    }
}

void TF_eDoc::ImprimirNFCe(const std::string& chave_acesso, RichEdit*)
{
    RegistrarLogNFCe(kTracos, nullptr, 0);
    RegistrarLogNFCe("  Imprimindo...", nullptr, 0);
    // "R" asks for a reprint, so the forms "E" and "P" act here although they do nothing after a
    // send.
    ImprimirNFe_NFCeManagerEdoc(0, chave_acesso, TTipoEnvioNFCe::teNFCE, "R");
}

// The preview asks the manager for the coupon's PDF address itself: the printing routine gives
// an address only when it reprints.
void TF_eDoc::PreviewNFCe(const std::string& chave_acesso, RichEdit* mmFita)
{
    if (U_TALVO::TiraEspacos(chave_acesso).empty())
        return;
    // The coupon id 0 keeps the preview out of the coupon's log; the lines appear on the tape
    // alone.
    Fita(mmFita, kTracos, 0);
    Fita(mmFita, "  Gerando PDF...", 0);
    const std::string endereco =
        ManagerGet("/ManagerAPIWeb/nfce/imprime?chavenota=" + U_CodificaTextoURL::CodificaTextoURL(chave_acesso) + "&url=1");
    // Checked before the download, because a refusal arrives in the same text that would otherwise
    // be used as the address.
    validaException(endereco);
    U_TALVO::AbreArquivo(BaixaPDF(endereco, chave_acesso));
    Fita(mmFita, kTracos, 0);
}

void TF_eDoc::RecuperarXMLNFCe(const std::string& chave_acesso, RichEdit* mmFita, double id_Cupom,
                               TTipoEnvioNFCe TipoEnvio)
{
    if (chave_acesso.empty()) {
        RegistrarLogNFCe("Não existe chave gerada para recuperar o xml.", nullptr, id_Cupom);
        return;
    }
    Fita(mmFita, kTracos, id_Cupom);
    Fita(mmFita, "Recuperando o xml...", id_Cupom);
    const std::string resposta = consultarXMLDestinatario(chave_acesso, TipoEnvio);
    validaException(resposta);
    // The wrapping must go before the blank test and the write, so the file begins with the XML
    // itself.
    const std::string xml = limparCDATA(resposta);
    if (U_TALVO::TiraEspacos(xml).empty()) {
        Fita(mmFita, "  Não foi possível recuperar o xml.", id_Cupom);
    } else {
        std::string nome;
        // As for the PDF, the name keeps just the key's letters and digits.
        for (char c : chave_acesso)
            if (std::isalnum(static_cast<unsigned char>(c)))
                nome += c;
        const auto arquivo = std::filesystem::temp_directory_path() / (nome + ".xml");
        // Written in binary so that the bytes stay as received; a change of line ends could break
        // the document's signature.
        platform::os::WriteBinaryFile(arquivo, xml);
        Fita(mmFita, "   Arquivo xml gerado em: " + arquivo.string(), id_Cupom);
        // The file remains on disk whatever the user answers; the question decides only whether it
        // is opened.
        if (MessageDlg("Deseja visualizar o arquivo XML referente ao cupom nº " + platform::text::FormatFloat("0", id_Cupom) +
                           "?",
                       MsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
            U_TALVO::AbreArquivo(arquivo.string());
    }
    Fita(mmFita, kTracos, id_Cupom);
}

// What the manager knows of the coupon brings it in step; a coupon it never received is sent again.
bool TF_eDoc::ReenviarNFCe(RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada, bool docPendente,
                           TTipoEnvioNFCe TipoEnvio, const std::string& UserName, double idCupom)
{
    // This copy shows the coupon as it was on entry. The tests further down use it even after the
    // row has been changed.
    const Cupom cupom = CupomDe(Q_NFCe, idCupom);
    if (cupom.chave.empty())
        return false;
    TRetornoManager r = consultarDocumentoPorChave(cupom.chave, TipoEnvio, idCupom);
    const std::string& s = r.situacao;
    if (s == "A") {
        // The row is written only when it differs from the manager, so a second run on an
        // authorised coupon just returns true.
        if (cupom.situacao != "A") {
            Fita(mmFita, "O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema.",
                 idCupom);
            setarNFCeAutorizada(r);
            Fita(mmFita, "Atualização realizada!", idCupom);
            Fita(mmFita, r.descricaoRetorno, idCupom);
        }
        return true;
    }
    if (s == "C") {
        if (cupom.situacao != "C") {
            Fita(mmFita, "O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema.",
                 idCupom);
            // The date is the manager's cancellation date and must fit the day-first mask in
            // SetarCupomCancelado. The method returns false here, since a cancelled coupon is not
            // a successful send.
            SetarCupomCancelado(r.dataCancelamento, "Cancelamento da NFCe", UserName, idCupom);
            Fita(mmFita, "Atualização realizada!", idCupom);
            Fita(mmFita, r.descricaoRetorno, idCupom);
        }
        return false;
    }
    if (s == "RECEBIDA" || s == "ENVIADA" || s == "REGISTRADA" || s == "P") {
        const std::string resposta = ResolverNFCe(idCupom, cupom.chave, mmFita, TipoEnvio);
        if (docPendente)
            TratarRejeicaoManagerNFCe(resposta, idCupom);
        // ResolverNFCe logs several failures instead of raising them, so the manager is asked once
        // more and the coupon follows that answer. If the document was discarded meanwhile, the
        // record is empty and the coupon returns to "D".
        r = consultarDocumentoPorChave(cupom.chave, TipoEnvio, idCupom);
        aplicarRetornoNFCe(r, mmFita, TipoEnvio);
        return r.situacao == "A";
    }
    // The remaining known situations, for example "G" or "D", are reported without changing the
    // coupon. True here means that the consult brought no exception text, not that the document is
    // authorised.
    if (!s.empty()) {
        r = consultarDocumentoPorChave(cupom.chave, TipoEnvio, idCupom);
        Fita(mmFita, r.descricaoRetorno, idCupom);
        return !ContemSemCaixa(r.descricaoRetorno, "EXCEPTION");
    }
    // From here on the manager does not hold the document. EnviarNFCe accepts nothing but "D", so
    // a coupon left in "P" has to be reopened first.
    if (cupom.situacao == "P")
        setarNFCeDigitacao(idCupom);
    // Only a coupon that entered with situation "I" and the ignored mark "N" skips the send. One
    // that entered as "P" is sent whatever its mark, since the situation tested is the one from
    // entry.
    if (cupom.ignorado != "N" || cupom.situacao != "I")
        return EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
    // Stores "B", which EnviarNFCe does not accept, so this coupon is not sent again from that
    // state.
    SetarCupomNaoTransmitido(idCupom);
    Fita(mmFita, "Documento Não encontrado. Cupom foi ANULADA", idCupom);
    return false;
}
