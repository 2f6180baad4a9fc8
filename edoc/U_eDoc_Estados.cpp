/*
 * Carries notes through their states by exchanging text with the manager service and writing the
 * outcome to the database. Sending, resolving and resending meet in aplicarRetornoNFe, which
 * chooses the update from the state letter. Cancelling has its own path: a dialog fills
 * cancelamento_, then cancelarNFe runs the database step in a transaction committed when the state
 * comes back as cancelled. Several state updates carry their own COMMIT, so their place relative
 * to that transaction matters. After cancelling or resolving, remarcarSelecao reloads the list and
 * ticks the same notes again.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;


namespace {

// Ends in "lote=" so that consultaLote can append the number. The key must stay the second field:
// enviarLoteNFe cuts it from between the first two delimiters of each line.
const char* kConsultaLote = "/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
                            "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=";
// Takes the encoded key at its end. With limite=1 at most one document is asked for, so
// consultarNFe reads just the first line.
const char* kConsultaChave = "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                             "envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=";

// Accepts both line endings and drops blank lines: "A\r\n\r\nB" gives A and B. An empty answer
// gives an empty list, which callers must test before using front().
std::vector<std::string> LinhasResposta(const std::string& resposta)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    while (inicio < resposta.size()) {
        const auto fim = resposta.find('\n', inicio);
        // Without a further line break the rest of the text is the last line, so an answer need
        // not end with one.
        std::string linha = resposta.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (!linha.empty())
            linhas.push_back(linha);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return linhas;
}

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The cast to unsigned char is required: toupper has undefined behaviour for negative values,
// which accented bytes take where char is signed.
std::string Maiusculas(std::string texto)
{
    for (char& c : texto)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return texto;
}

}

// One anonymous block that commits by itself; a database error carries the block's prefix.
void TF_eDoc::ExecutaBloco(const std::vector<std::string>& Linhas,
                           const std::vector<std::pair<std::string, Variant>>& Parametros, const std::string& Prefixo)
{
    // The carriage return puts the database message on a line of its own below the prefix.
    ExecutaBlocoEm("Data_Base", Linhas, Parametros, Prefixo + "\r");
}

// Adds no COMMIT of its own; a block that must persist at once carries one in its text. The
// parameters are set after the last line because they come from the finished statement.
void TF_eDoc::ExecutaBlocoEm(const char* Banco, const std::vector<std::string>& Linhas,
                             const std::vector<std::pair<std::string, Variant>>& Parametros, const std::string& Prefixo)
{
    try {
        platform::db::WithQuery(Banco, [&](Query& q) {
            for (const auto& l : Linhas)
                q.SQL().Add(l);
            for (const auto& [nome, valor] : Parametros)
                q.ParamByName(nome).SetValue(valor);
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        // The original exception type is lost here, so callers can tell failures apart only by the
        // text.
        throw std::runtime_error(Prefixo + e.what());
    }
}

// Also records the database user as the one transmitting. It commits at once, so a failure later
// in a send does not take the note out of processing.
void TF_eDoc::setarNFeProcessamento(double id)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER)",
                  "   WHERE ID_NOTA_FISCAL = :ID_NOTA;",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_NOTA", Variant(id)}}, "Problemas ao setar a NFe em processamento");
}

// Ignores any state but A, so a direct call with another result cannot mark a note as authorised.
void TF_eDoc::setarNFeAutorizada(const TRetornoManager& Retorno)
{
    if (Retorno.situacao != "A")
        return;
    // The date travels as text and must be day/month/year with a 24-hour time; another form makes
    // TO_DATE fail and raises the error with this prefix.
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A',",
                  "         DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'),",
                  "         NUMERO_PROTOCOLO = :PROTOCOLO",
                  "   WHERE ID_NOTA_FISCAL = :ID_NOTA;",
                  "  COMMIT;",
                  "END;"},
                 {{"DATA_AUTORIZACAO", Variant(Retorno.dataAutorizacao)},
                  {"PROTOCOLO", Variant(Retorno.protocolo)},
                  {"ID_NOTA", Variant(Retorno.id_documento)}},
                 "Problemas ao setar a NFe para Autorizada");
}

// Prefers the XML that came with the answer and asks the manager by key only when there is none,
// as the key consultation does not request that field.
void TF_eDoc::gravarXMLNFe(const TRetornoManager& Retorno)
{
    std::string xml = Retorno.xmlDestinatario;
    if (xml.empty()) {
        xml = ManagerGet("/ManagerAPIWeb/nfe/xml?ChaveNota=" + U_CodificaTextoURL::CodificaTextoURL(Retorno.chaveAcesso));
        // An exception answer is replaced by two blanks, so the manager's error text is not stored
        // as if it were the note's XML.
        if (U_eDoc::validaExceptionSemRetornarExcecao(xml))
            xml = "  ";
    }
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :ARQUIVO WHERE ID_NOTA_FISCAL = :ID_NOTA");
        q.ParamByName("ARQUIVO").SetValue(Variant(xml));
        q.ParamByName("ID_NOTA").SetValue(Variant(Retorno.id_documento));
        q.ExecSQL();
    });
}

void TF_eDoc::setarNFeDigitacao(double id)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :ID_NOTA;",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_NOTA", Variant(id)}}, "Problemas ao setar a NFe em digitação");
}

// The change is left to the database package instead of a plain update, so whatever rules it
// applies stay in one place.
void TF_eDoc::setarNFeDenegada(double id)
{
    ExecutaBloco({"BEGIN",
                  "  TALVO_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:ID_NOTA);",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_NOTA", Variant(id)}}, "Problemas ao setar a situação da NFe para Denegada!");
}

// Has no COMMIT, unlike the state blocks. A rule that raises comes out as an exception and stops
// the send or the handling of the answer.
void TF_eDoc::validarRegraTransportadora(double id)
{
    ExecutaBloco({"BEGIN", "  TALVO_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(:ID_NOTA);", "END;"},
                 {{"ID_NOTA", Variant(id)}}, "Problemas na Validação");
}

// The manager wraps the recipient's cancellation XML ("<![CDATA[" first); an exception answer,
// one without the cancellation or a manager that cannot be reached gives none, without message.
std::string TF_eDoc::xmlCancelamentoDestinatario(const std::string& chave)
{
    std::string resposta;
    try {
        resposta = ManagerGet("/ManagerAPIWeb/nfe/consulta?limite=1&Campos=xmlcancdestinatario&"
                              "Visao=TspdNFe&Filtro=chave=" + U_CodificaTextoURL::CodificaTextoURL(chave));
    } catch (const std::exception&) {
        return {};
    }
    // Nine is the length of "<![CDATA[". An answer no longer than that has nothing after the
    // wrapper, and the search and the cut below both start at position 9.
    if (U_eDoc::validaExceptionSemRetornarExcecao(resposta) || resposta.size() <= 9)
        return {};
    static const std::string fim = "</procCancNFe>";
    const auto pos = resposta.find(fim, 9);
    // Keeps the closing tag and drops what follows it. The tag has 14 characters, so with pos =
    // 100 the cut is 100 + 14 - 9 = 105 characters from position 9, ending just before position
    // 114.
    return pos == std::string::npos ? std::string() : resposta.substr(9, pos + fim.size() - 9);
}

// The replication mode is switched off again whatever the update does.
void TF_eDoc::setarSituacaoNFeCancelada(const std::string& chave, const std::string& protocolo,
                                         const std::string& data, double id)
{
    try {
        // cancelarNFe arrives with this query open, while a state learned from a consultation may
        // find it closed; the cancellation date below is read from it either way.
        if (!Q_cancelamento.Active() || Q_cancelamento.IsEmpty()) {
            Q_cancelamento.Close();
            Q_cancelamento.ParamByName("id_nota_fiscal").SetValue(Variant(id));
            Q_cancelamento.Open();
        }
        // Fetched before the database steps, so they do not wait on the manager halfway. A failed
        // fetch gives an empty text and does not prevent the cancellation from being recorded.
        const std::string xml = xmlCancelamentoDestinatario(chave);
        cancelarNFeBanco(id, Q_cancelamento.FieldByName("DATA_CANCELAMENTO_NFE").AsVariant());
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            // RAISE in the inner handler passes the error on after the mode is off, so the COMMIT
            // of the outer block is reached only when the update worked.
            for (const char* l : {"BEGIN",
                                  "  BEGIN",
                                  "    TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
                                  "    UPDATE TALVO_NFE.NOTA_FISCAL SET XML_CANCELAMENTO = :XML,",
                                  "           NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, SITUACAO = 'C',",
                                  "           DATA_CANCELAMENTO = TO_DATE(:DATA, 'dd/MM/YYYY HH24:MI:ss')",
                                  "     WHERE ID_NOTA_FISCAL = :ID_NOTA;",
                                  "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;",
                                  "  EXCEPTION",
                                  "    WHEN OTHERS THEN",
                                  "      TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;",
                                  "      RAISE;",
                                  "  END;",
                                  "  COMMIT;",
                                  "END;"})
                q.SQL().Add(l);
            // A cancellation without XML is stored as NULL, not as an empty text.
            q.ParamByName("XML").SetValue(xml.empty() ? Variant::Null() : Variant(xml));
            q.ParamByName("PROTOCOLO").SetValue(Variant(protocolo));
            q.ParamByName("DATA").SetValue(Variant(data));
            q.ParamByName("ID_NOTA").SetValue(Variant(id));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

std::string TF_eDoc::descricaoSituacao(const std::string& situacao)
{
    // A word the function does not know has no description.
    const Variant descricao = U_TALVO::PrimeiroValor(
        {"SELECT SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(:situacao), 1, 100) FROM DUAL"}, {{"situacao", Variant(situacao)}});
    return descricao.IsNull() ? std::string() : descricao.AsString();
}

// The line does not carry the database id, so it is set after the parse. On the NFS-e page the
// state serves as its own description; elsewhere the text comes from the database, and an empty
// state skips that query.
void TF_eDoc::lerRetornoDocumento(const std::string& linha, TRetornoManager& Resultado, double id)
{
    U_eDoc::lerRetornoDocumento(linha, delimitador, abaMDFeAtiva(), Resultado);
    Resultado.id_documento = id;
    if (!Resultado.situacao.empty())
        Resultado.descricaoSituacao = abaNFSeAtiva() ? Resultado.situacao : descricaoSituacao(Resultado.situacao);
}

void TF_eDoc::consultarNFe(const std::string& chave, TRetornoManager& Resultado, double id)
{
    const std::string resposta = ManagerGet(kConsultaChave + U_CodificaTextoURL::CodificaTextoURL(chave));
    validaException(resposta);
    // A key the manager does not know answers nothing: the state read is empty.
    const auto linhas = LinhasResposta(resposta);
    if (linhas.empty()) {
        // Starting from an empty result removes anything left from an earlier reading. Id and key
        // are kept so the caller can still act on the note; resolverNFe treats the empty state as
        // one still to be resolved.
        Resultado = {};
        Resultado.id_documento = id;
        Resultado.chaveAcesso = chave;
        return;
    }
    lerRetornoDocumento(linhas.front(), Resultado, id);
}

// The key consultation of the page in front: MDF-e, CT-e, else NF-e.
void TF_eDoc::consultarDocumento(const std::string& chave, TRetornoManager& Resultado, double id)
{
    // The CT-e consultation returns its result by value while the other two fill the argument, but
    // the caller sees no difference.
    if (abaMDFeAtiva())
        consultarMDFe(chave, Resultado, id);
    else if (abaCTeAtiva())
        Resultado = consultarCTe(chave, id);
    else
        consultarNFe(chave, Resultado, id);
}

// Reads one result either from a line already received or by consulting the key again. When
// consulting by key, linha does not supply the state, and resolverNFe passes it empty.
void TF_eDoc::lerRetornoManager(double id, const std::string& chave, TRetornoManager& Resultado,
                                bool consultarPorChave, const std::string& modo, const std::string& linha)
{
    try {
        const bool reconhecida = U_eDoc::contingenciaReconhecida(modo, linha);
        // Filled apart and copied at the end, so when reading or the contingency step throws, the
        // caller's result keeps its previous value.
        TRetornoManager lido;
        if (consultarPorChave)
            consultarDocumento(chave, lido, id);
        else
            lerRetornoDocumento(linha, lido, id);
        lido.id_documento = id;
        U_eDoc::aplicarContingencia(modo, reconhecida, lido);
        Resultado = lido;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r") +
                                 e.what());
    }
}

// The whole lot goes as one form field. The answer is checked for an exception only; the state of
// each note comes from consultaLote afterwards.
std::string TF_eDoc::postLote(const std::vector<std::string>& Lote)
{
    const std::string resposta =
        ManagerPost("/ManagerAPIWeb/nfe/envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(Lote))});
    validaException(resposta);
    return resposta;
}

// An exception answer to the lot's consultation ends the send with its text.
std::string TF_eDoc::consultaLote(double Lote)
{
    // The mask writes the number without decimals, so 1234.0 becomes "1234" at the end of the
    // address.
    const std::string resposta = ManagerGet(kConsultaLote + platform::text::FormatFloat("0", Lote));
    validaException(resposta);
    return resposta;
}

// An entry note and a return note ticked together.
bool TF_eDoc::entradaComDevolucao(Query& Selecao)
{
    bool entrada = false;
    bool devolucao = false;
    // Type 1 counts as a return and any other value as an entry: types 0 and 1 together give true,
    // 1 and 1 give false. The cursor ends past the last row, so callers must go back to the first.
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        (Selecao.FieldByName("TIPO_DOCUMENTO").AsInteger() == 1 ? devolucao : entrada) = true;
    return entrada && devolucao;
}

// Builds one lot from the whole selection, posts it, then reads the lot back and applies each line
// to its note. The result returned is that of the last line handled, or an empty one when none
// matched.
TRetornoManager TF_eDoc::enviarLoteNFe(Query& Selecao)
{
    TRetornoManager retorno;
    try {
        if (numeracaoAutomaticaManager("NFE") == "1")
            throw std::runtime_error("Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r"
                                     "      automática ativa no ManagerEdoc.");
        // Checked before any note is marked, so the refusal changes nothing in the database and
        // returns an empty result.
        if (TabSheetOrdemCompra->TabVisible && entradaComDevolucao(Selecao)) {
            MessageDlg("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!",
                       MsgDlgType::Error, mbOK);
            return retorno;
        }
        exibirLog("Montando lote de envio NFe...", clBlack);
        std::vector<std::string> lote;
        // Puts the lot number into the text and returns it; the same number is needed after the
        // post to ask for the answers. It must come before the notes' own lines.
        const double numeroLote = incluirNumeroLote(lote);
        lote.push_back("Formato=tx2");
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            const double id = Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat();
            TNFe nfe;
            nfe.id_nota = static_cast<int>(id);
            if (Selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1)
                registrarFormaEmissaoEnvio(nfe);
            // The processing mark is committed before the post. A rule that fails on the next line
            // ends the whole send, with nothing posted for any note.
            setarNFeProcessamento(id);
            validarRegraTransportadora(id);
            // A contingency form rewrites the key: the answer is matched on the stored one.
            atualizarNumeroNota(Selecao);
            gerarTX2NFe(nfe);
            lote.insert(lote.end(), nfe.NFe.begin(), nfe.NFe.end());
            exibirLog("NFe " + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString() + " adicionado ao lote.", clBlack);
        }
        exibirLog("Enviando Lote...aguardando retorno da SEFAZ", clBlack);
        postLote(lote);
        exibirLog("Processando retorno...", clBlack);
        for (const auto& linha : LinhasResposta(consultaLote(numeroLote))) {
            // Cuts the second field. With "|" as delimiter, "123|KEY|100" has inicio = 3 and fim =
            // 7, so 7 - 3 - 1 = 3 characters are taken from position 4, giving KEY. A line with
            // fewer than two delimiters is skipped.
            const auto inicio = linha.find(delimitador);
            const auto fim = inicio == std::string::npos ? inicio : linha.find(delimitador, inicio + delimitador.size());
            if (fim == std::string::npos)
                continue;
            const std::string chave = linha.substr(inicio + delimitador.size(), fim - inicio - delimitador.size());
            // Locate also moves the selection to the matching row, whose id is read next, so the
            // answers may come in any order. Keys outside the selection are ignored.
            if (!Selecao.Locate("CHAVE_ACESSO", Variant(chave)))
                continue;
            lerRetornoManager(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat(), chave, retorno, false,
                              lerFormaEmissaoNFe().descricao, linha);
            // Passing true lets a note that came back in EPEC be sent again; the resend passes
            // false.
            aplicarRetornoNFe(retorno, true);
            exibirRetorno(retorno, "NFe");
        }
    } catch (const EAbort&) {
        // Kept apart from the general handler so that a deliberate abort keeps its type and is not
        // turned into an error message.
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    return retorno;
}

// Sends a lot with this single note and the extra line "ignorarmodo=true". It is reached from
// aplicarRetornoNFe after the note was discarded at the manager.
TRetornoManager TF_eDoc::reenviarNFeIgnorandoModo(double id, const std::string& chave)
{
    TRetornoManager retorno;
    exibirLog("Envio NFe...", clBlack);
    std::vector<std::string> lote;
    const double numeroLote = incluirNumeroLote(lote);
    lote.push_back("Formato=tx2");
    setarNFeProcessamento(id);
    TNFe nfe;
    nfe.id_nota = static_cast<int>(id);
    gerarTX2NFe(nfe);
    lote.insert(lote.end(), nfe.NFe.begin(), nfe.NFe.end());
    lote.push_back("ignorarmodo=true");
    exibirLog("Enviando NFe...aguardando retorno da SEFAZ", clBlack);
    postLote(lote);
    exibirLog("Processando retorno...", clBlack);
    const auto linhas = LinhasResposta(consultaLote(numeroLote));
    // Only one note was sent, so the first line is taken without matching its key. No answer is
    // passed on as an empty line.
    lerRetornoManager(id, chave, retorno, false, lerFormaEmissaoNFe().descricao,
                      linhas.empty() ? std::string() : linhas.front());
    // The false stops the recursion: a note that comes back in EPEC once more is not sent a third
    // time.
    aplicarRetornoNFe(retorno, false);
    exibirRetorno(retorno, "NFe");
    return retorno;
}

// Maps the state to its database changes; a state outside these five, an empty one included,
// changes nothing. For A the authorisation is committed before the XML is sought, so a failure to
// fetch the file does not undo it.
void TF_eDoc::aplicarRetornoNFe(const TRetornoManager& Retorno, bool reenviar)
{
    const std::string& s = Retorno.situacao;
    if (s == "A") {
        setarNFeAutorizada(Retorno);
        gravarXMLNFe(Retorno);
    } else if (s == "G") {
        setarNFeDenegada(Retorno.id_documento);
    } else if (s == "C") {
        setarSituacaoNFeCancelada(Retorno.chaveAcesso, Retorno.protocoloCancelamento, Retorno.dataCancelamento,
                                  Retorno.id_documento);
    } else if (s == "P") {
        setarNFeProcessamento(Retorno.id_documento);
        validarRegraTransportadora(Retorno.id_documento);
        // The manager must drop its copy before the same note can go again, hence the discard
        // ahead of the resend.
        if (Retorno.EPEC && reenviar) {
            descartarNFe(Retorno.chaveAcesso, Retorno.id_documento);
            reenviarNFeIgnorandoModo(Retorno.id_documento, Retorno.chaveAcesso);
        }
    } else if (s == "D") {
        // A note back in typing is removed from the manager first; if that fails, the exception
        // leaves the local state and issue form as they were.
        descartarNFe(Retorno.chaveAcesso, Retorno.id_documento);
        setarNFeDigitacao(Retorno.id_documento);
        setarFormaEmissaoNota(Retorno.id_documento, 1);
    }
}

void TF_eDoc::exibirRetorno(const TRetornoManager& Retorno, const std::string& tipo)
{
    const auto linha = U_eDoc::linhaRetorno(Retorno, tipo);
    exibirLog(linha.texto, linha.cor);
}

// An exception answer and a failed call both end up with the same prefix and as a plain
// runtime_error, so callers can no longer recognise EManagerEDoc.
void TF_eDoc::descartarNFe(const std::string& chave, double)
{
    try {
        validaException(ManagerPost("/ManagerAPIWeb/nfe/descarta", {U_eDoc::CampoPost("chaveNota", chave)}));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao descartar NFe do Manager e-Doc!") + e.what());
    }
}

// Holds the choice and justification for one run. gerenciaCancelamento empties it before the
// dialog and reads it afterwards, and camposCancelamento takes the justification from it.
void TF_eDoc::dadosCancelamento(const DadosCancelamento& Dados)
{
    cancelamento_ = Dados;
}

void TF_eDoc::validaRetornoCancelamento(const std::string& resposta, const std::string& chave,
                                        TRetornoManager& Resultado, double id)
{
    std::string resto = resposta;
    // Drops the first two fields and keeps the rest as the message: "a|b|text" leaves "text". With
    // fewer than two delimiters the message is empty.
    for (int campo = 0; campo < 2; ++campo) {
        const auto fim = resto.find(delimitador);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + delimitador.size());
    }
    mensagemCancelamento = resto;
    // The state is not taken from the cancellation's answer but from a fresh consultation of the
    // key.
    consultarNFe(chave, Resultado, id);
}

// The cancellation's database step and the manager's answer share one transaction, committed
// only once the manager confirms; the note is put in processing only then.
void TF_eDoc::cancelarNFe(const std::string& chave, double id)
{
    // Reopened for each note, since the state check, the cancellation date, the key and the RPS
    // fields are all read from this row.
    Q_cancelamento.Close();
    Q_cancelamento.ParamByName("id_nota_fiscal").SetValue(Variant(id));
    Q_cancelamento.Open();
    if (Q_cancelamento.FieldByName("SITUACAO").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Autorizada\"!",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    // A note tied to an active manifest is refused with a warning and a plain return, so the
    // caller's loop goes on to the next note.
    if (std::string situacaoMDFe; possuiMDFeAtivo(0, id, &situacaoMDFe)) {
        MessageDlg("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação \"" +
                       situacaoMDFe + "\"!",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    setarNFeProcessamento(id);
    mensagemCancelamento.clear();
    if (!cancelamento_.cancelamento_nota)
        return;
    auto& banco = *platform::db::Database::Find("Data_Base");
    try {
        exibirLog("Configurando Cancelamento...", clBlack);
        platform::db::Transaction transacao(banco);
        cancelarNFeBanco(id, Q_cancelamento.FieldByName("DATA_CANCELAMENTO_NFE").AsVariant());
        const bool nfse = abaNFSeAtiva();
        exibirLog("Carregando dados Cancelamento...", clBlack);
        exibirLog("Recebendo Retorno...", clBlack);
        const std::string resposta = ManagerPost(nfse ? "/ManagerAPIWeb/nfse/cancela" : "/ManagerAPIWeb/nfe/cancela",
                                                 camposCancelamento(nfse, id));
        validaException(resposta);
        TRetornoManager resultado;
        validaRetornoCancelamento(resposta, chave, resultado, id);
        // The city hall's answer is the cancellation itself: its date is the server's.
        if (nfse) {
            resultado.situacao = "C";
            resultado.protocoloCancelamento.clear();
            resultado.dataCancelamento = platform::text::DateTimeToStr(U_TALVO::DataHoraServidor());
            mensagemCancelamento = "Cancelamento de NFSe feito com sucesso!";
        }
        // Any other state shows the manager's message without reaching the Commit below.
        if (resultado.situacao != "C") {
            exibirLog("", clGreen);
        } else {
            // Must precede setarSituacaoNFeCancelada, whose block carries its own COMMIT on the
            // same database.
            transacao.Commit();
            if (!nfse) {
                setarSituacaoNFeCancelada(Q_cancelamento.FieldByName("CHAVE_ACESSO").AsString(),
                                          resultado.protocoloCancelamento, resultado.dataCancelamento, id);
                cancelarFaturamentoSupplierPay(id);
            }
            exibirLog("", clGreen);
        }
        exibirLog(mensagemCancelamento, clGreen);
        mensagemCancelamento.clear();
    } catch (const std::exception& e) {
        // The parameters decide which message is shown, so they are opened if the error came while
        // they were closed.
        if (!Q_ParametrosVendas.Active())
            reabrirParametrosVendas();
        // With NF-e in use the message sends the user to the red line in the progress box, which
        // cancelarFacade writes from the exception thrown below; otherwise the message carries the
        // error text itself.
        if (Q_ParametrosVendas.FieldByName("UTILIZA_NFE").AsInteger() != 0)
            MessageDlg("Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho no "
                       "campo \"Progresso\" !",
                       MsgDlgType::Error, mbOK);
        else
            MessageDlg(std::string("Ocorreu um erro durante o cancelamento da NFe.\rSegue abaixo o erro retornado.\r") +
                           e.what(),
                       MsgDlgType::Error, mbOK);
        throw std::runtime_error(e.what());
    }
}

// The form of a cancellation: an NF-e by its key and justification, an NFS-e by its RPS.
std::vector<std::string> TF_eDoc::camposCancelamento(bool nfse, double id)
{
    const auto parametro = [this](const char* campo) { return Q_Parametros.FieldByName(campo).AsString(); };
    std::vector<std::string> campos;
    // The id is sent without decimals. The NF-e branch joins key and justification into one entry
    // with "&", so the list's size is not the number of fields.
    if (nfse)
        campos = {U_eDoc::CampoPost("NomeCidade", parametro("CIDADE")),
                  U_eDoc::CampoPost("SerieRPS", Q_cancelamento.FieldByName("SERIE").AsString()),
                  U_eDoc::CampoPost("NumRPS", Q_cancelamento.FieldByName("NUMERO_DOCUMENTO").AsString()),
                  U_eDoc::CampoPost("IDIntegracao", platform::text::FormatFloat("0", id))};
    else
        campos = {U_eDoc::CampoPost("ChaveNota", Q_cancelamento.FieldByName("CHAVE_ACESSO").AsString()) + "&" +
                  U_eDoc::CampoPost("Justificativa", cancelamento_.justificativa)};
    campos.push_back(U_eDoc::CampoPost("CNPJ", parametro("CNPJ")));
    campos.push_back(U_eDoc::CampoPost("Grupo", parametro("EDOC_GRUPO")));
    return campos;
}

// The sales parameters as they stand now, of the company whose NF-e parameters are open.
void TF_eDoc::reabrirParametrosVendas()
{
    // Needs Q_Parametros open, as the company comes from its current row. Closing first makes the
    // new parameter value take effect.
    Q_ParametrosVendas.Close();
    Q_ParametrosVendas.ParamByName("CODIGO_EMPRESA").SetValue(Q_Parametros.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ParametrosVendas.Open();
}

void TF_eDoc::btnCancelaClick(Component*)
{
    // Runs before FSemControle is read, so the decision below uses the flag as it stands after
    // this check.
    revalidarDataFaturamento();
    if (FSemControle) {
        MessageDlg("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle.",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    cancelarFacade();
}

void TF_eDoc::cancelarFacade()
{
    if (abaMDFeAtiva())
        return cancelarFacadeMDFe();
    if (abaCTeAtiva())
        return cancelarCTeFacade();
    // The NFS-e page shares the rest of this path with the NF-e; cancelarNFe tells them apart
    // again when it chooses the service and its fields.
    Query& selecao = abaNFSeAtiva() ? selecionarNFSe() : selecionarNFe();
    verificaSelecaoCancelamento(selecao);
    if (MessageDlg("Deseja realmente Cancelar esta(s) NFe(s)?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    RichProgresso->Clear();
    habilitarBotoes(false, false);
    // Created after the buttons are disabled, so the early returns above never touch them, and
    // every exit from here on enables them.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    try {
        gerenciaCancelamento(selecao);
        // Once its notes are cancelled, a manifest's trip is cancelled at the monitoring service.
        if (cancelamento_.cancelamento_nota && utilizaSistemaMonitoramento)
            cancelarViagemMonitoramento();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // An exception skipped the re-marking at the end of gerenciaCancelamento, so it is done
        // here. The return then keeps the cancellation group from being shown for a failed run.
        remarcarSelecao(selecao);
        exibirLog(e.what(), clRed);
        return;
    }
    if (cancelamento_.cancelamento_nota && TabSheetNFe->TabVisible)
        GroupCancelamento->Visible = true;
}

void TF_eDoc::gerenciaCancelamento(Query& Selecao)
{
    reabrirParametrosVendas();
    const bool utilizaNFe = Q_ParametrosVendas.FieldByName("UTILIZA_NFE").AsInteger() != 0;
    // Emptied before the dialog, so a choice confirmed for an earlier selection cannot be applied
    // to this one.
    cancelamento_ = {};
    TF_eDocCancelamento::Mostra(*this);
    // Without a confirmed cancellation no note is touched. Otherwise the sales parameter picks the
    // path: the electronic cancellation, or CancelarNotaImpressa by id alone. An exception on one
    // note stops the remaining ones.
    if (cancelamento_.cancelamento_nota)
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            if (utilizaNFe)
                cancelarNFe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat());
            else
                CancelarNotaImpressa(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat());
        }
    remarcarSelecao(Selecao);
}

void TF_eDoc::btnResolveClick(Component*)
{
    revalidarDataFaturamento();
    if (FSemControle) {
        MessageDlg("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle.",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    // Disabled only after the control check, so its Abort leaves the buttons as they were.
    habilitarBotoes(false, false);
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    resolverFacade();
}

void TF_eDoc::resolverNFeFacade(Query& Notas)
{
    RichProgresso->Clear();
    const int modo = lerFormaEmissaoNFe().codigo;
    // Issue modes 1 and 3 go on; any other ends here, before a note is consulted or changed.
    if (modo != 1 && modo != 3) {
        MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", MsgDlgType::Warning, mbOK);
        return;
    }
    if (!verificaSelecaoEnvio("R"))
        return;
    try {
        for (; !Notas.Eof(); Notas.Next()) {
            const double id = Notas.FieldByName("ID_NOTA_FISCAL").AsFloat();
            const std::string chave = Notas.FieldByName("CHAVE_ACESSO").AsString();
            // A note without a key cannot be looked up at the manager, so it simply returns to
            // typing.
            if (!chave.empty()) {
                resolverNFe(id, chave);
            } else {
                exibirLog("Resolvendo NFe...", clBlack);
                setarNFeDigitacao(id);
                exibirLog("NFe Resolvida!!", clBlack);
            }
            exibirLog("", clBlack);
        }
        // The follow-up steps run once, after all the notes. resolverNFe logs its ordinary errors
        // instead of raising them, so one failing note does not keep the others or these steps
        // from running.
        remarcarSelecao(Notas);
        enviarFaturamentoSupplierPay();
        solicitarBoletosSupplierPay();
        capturarTransacoesCartao();
        for (Notas.First(); !Notas.Eof(); Notas.Next())
            cancelarFaturamentoSupplierPay(Notas.FieldByName("ID_NOTA_FISCAL").AsFloat());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecao(Notas);
        exibirLog(e.what(), clRed);
    }
}

// A resolve that fails is discarded at the manager only when the manager itself answered;
// a transport failure (time-out, refused connection) leaves the note in processing.
TRetornoManager TF_eDoc::resolverNFe(double id, const std::string& chave)
{
    TRetornoManager resultado;
    try {
        exibirLog("Consultando NFe ...", clBlack);
        consultarNFe(chave, resultado, id);
        const std::string s = resultado.situacao;
        // Only a state still open is resolved. An empty one, meaning a key unknown to the manager,
        // counts as open; a settled state such as A or C skips the call and is applied directly.
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "RECEBIDA") {
            exibirLog("Setando parâmetros ...", clBlack);
            exibirLog("Resolvendo NFe...", clBlack);
            try {
                validaException(ManagerPost("/ManagerAPIWeb/nfe/resolve", {U_eDoc::CampoPost("chaveNota", chave)}));
            } catch (const EManagerEDoc& e) {
                const std::string texto = e.what();
                // These two answers leave the manager's copy and the issue form alone; any other
                // one discards the note and resets the form to 1. The certificate text is compared
                // in upper case, the exception name exactly as written.
                if (!Contem(texto, "EspdManNFeHandleNotFoundException") &&
                    !Contem(Maiusculas(texto), "CERTIFICADO VENCIDO")) {
                    descartarNFe(chave, id);
                    setarFormaEmissaoNota(id, 1);
                }
                // Both cases return the note to typing. The rethrow then goes to the outer
                // handler, which logs it in red and so skips aplicarRetornoNFe.
                setarNFeDigitacao(id);
                throw;
            }
            // Consulted again because the state read before the resolve is out of date.
            lerRetornoManager(id, chave, resultado, true, {}, {});
        }
        exibirLog("Processando retorno...", clBlack);
        aplicarRetornoNFe(resultado, true);
        exibirRetorno(resultado, "NFe");
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
    return resultado;
}

// Selecao must keep its own rows while this runs: the list is reopened and all its ticks are
// removed before the selection is walked.
void TF_eDoc::remarcarSelecao(Query& Selecao)
{
    try {
        Query* lista = consultaAtual();
        if (!lista)
            lista = TabSheetRomaneio->TabVisible ? &Q_Romaneio : &Q_NFe;
        // Reopening brings in the states just written to the database, which the visible rows
        // would not show yet.
        lista->Close();
        lista->Open();
        // Keeps the grid from following the cursor through every row while the ticks are
        // rewritten.
        lista->DisableControls();
        for (lista->First(); !lista->Eof(); lista->Next()) {
            lista->Edit();
            lista->FieldByName("SEL").SetValue(Variant(0));
            lista->Post();
        }
        // Notes that no longer appear in the reopened list are passed over without an error.
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
            if (lista->Locate("ID_NOTA_FISCAL", Selecao.FieldByName("ID_NOTA_FISCAL").AsVariant())) {
                lista->Edit();
                lista->FieldByName("SEL").SetValue(Variant(1));
                lista->Post();
                // Set again for each note found, so with several ticked the state of the last one
                // decides whether the group shows.
                if (lista == &Q_NFe)
                    GroupCancelamento->Visible = lista->FieldByName("SITUACAO").AsString() == "C";
            }
        lista->First();
        lista->EnableControls();
    } catch (const std::exception& e) {
        // Logged and not raised, because error handlers call this method too and a new exception
        // would hide the one they are reporting.
        exibirLog(e.what(), clBlack);
    }
}
