/*
 * Carries the state of an MDF-e from the e-Doc manager into the TALVO_FIS.MDFE table.
 * consultarMDFe asks the manager about one access key and fills a TRetornoManager;
 * aplicarRetornoMDFe stores its XML and then picks a state setter by the one-letter situacao. The
 * setters here hand their UPDATE to BlocoMDFe, which wraps it in a PL/SQL block with its own
 * COMMIT, so they do not belong inside a transaction that a caller may still want to roll back.
 * Other methods discard a document at the manager, log an answer in colour and tell whether a CT-e
 * or invoice already has an active MDF-e.
 */
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"

#include <sstream>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Ends in the open key filter, so the encoded access key has to be appended directly behind it.
const char* const kConsultaMDFe = "/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                                  "envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,"
                                  "nprotenc&Filtro=chave=";

std::string PrimeiraLinha(const std::string& texto)
{
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        // getline cuts at '\n' only, so a CRLF answer leaves a '\r' that would make a blank line
        // look filled. For example "\r\nA;1\r\nB" gives "A;1".
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (!l.empty())
            return l;
    }
    return {};
}

}

// With Replicacao the statement runs in the replication mode, switched off again on any error.
void TF_eDoc::BlocoMDFe(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros,
                        const std::string& Prefixo, bool Replicacao)
{
    // COMMIT stands behind the inner block, so a failing statement is raised past it and the block
    // commits nothing.
    std::vector<std::string> bloco = {"BEGIN"};
    if (Replicacao)
        bloco.insert(bloco.end(), {"  BEGIN", "    TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;"});
    bloco.insert(bloco.end(), Linhas.begin(), Linhas.end());
    if (Replicacao)
        bloco.insert(bloco.end(), {"    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "  EXCEPTION", "    WHEN OTHERS THEN",
                                   "      TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "      RAISE;", "  END;"});
    bloco.insert(bloco.end(), {"  COMMIT;", "END;"});
    // A filled Prefixo sends the block through ExecutaBloco; an empty one runs it directly, and a
    // database error then reaches the caller with no text added here. Each name in Parametros
    // needs its placeholder in Linhas.
    if (!Prefixo.empty()) {
        ExecutaBloco(bloco, Parametros, Prefixo);
        return;
    }
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        for (const auto& l : bloco)
            q.SQL().Add(l);
        for (const auto& [nome, valor] : Parametros)
            q.ParamByName(nome).SetValue(valor);
        q.ExecSQL();
    });
}

std::string TF_eDoc::descricaoSituacaoMDFe(const std::string& Situacao)
{
    const Variant descricao =
        U_TALVO::PrimeiroValor({"SELECT SUBSTR(TALVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO(:SITUACAO), 1, 100) FROM DUAL"},
                               {{"SITUACAO", Variant(Situacao)}});
    // A NULL description becomes an empty text, so callers need no null test.
    return descricao.IsNull() ? std::string() : descricao.AsString();
}

void TF_eDoc::aplicarRetornoMDFe(const TRetornoManager& Retorno, bool Descartar)
{
    // The XML is stored before the state is looked at. For a letter not listed below, or 'D'
    // without Descartar, it is the only thing written.
    gravarXmlMDFe(Retorno);
    const std::string& s = Retorno.situacao;
    if (s == "E") {
        setarSituacaoMDFeEncerrado(Retorno);
    } else if (s == "A") {
        setarSituacaoMDFeAutorizado(Retorno);
    } else if (s == "G") {
        setarSituacaoMDFeDenegado(Retorno.id_documento);
    } else if (s == "C") {
        setarSituacaoMDFeCancelado(Retorno.chaveAcesso, Retorno.id_documento);
    } else if (s == "P") {
        setarSituacaoMDFeProcessamento(Retorno.id_documento);
    } else if (s == "D" && Descartar) {
        // The row goes back to 'D' before the manager is asked to discard, so a throw from
        // descartarMDFe comes after that update was issued.
        setarSituacaoMDFeDigitacao(Retorno.id_documento);
        descartarMDFe(Retorno.chaveAcesso);
    }
}

// A failing XML request stores nothing; an exception answer stores two blanks.
void TF_eDoc::gravarXmlMDFe(const TRetornoManager& Retorno)
{
    std::string xml = Retorno.xmlDestinatario;
    // The manager is asked only when the answer did not already bring the XML along.
    if (xml.empty()) {
        try {
            xml = ConsultaChaveMDFe("limite=1&Campos=xml&Visao=TspdMDFe", Retorno.chaveAcesso);
        } catch (const std::runtime_error&) {
            xml.clear();
        }
    }
    // The two blanks are not empty, so they pass the next check and replace the content of
    // ARQUIVO_MDFE.
    if (U_eDoc::validaExceptionSemRetornarExcecao(xml))
        xml = "  ";
    if (xml.empty())
        return;
    BlocoMDFe({"  UPDATE TALVO_FIS.MDFE SET ARQUIVO_MDFE = :XML WHERE ID_MDFE = :ID_MDFE;"},
              {{"XML", Variant(xml)}, {"ID_MDFE", Variant(Retorno.id_documento)}}, "Problemas ao setar o XML no MDFe!",
              false);
}

std::string TF_eDoc::ConsultaChaveMDFe(const std::string& Campos, const std::string& Chave)
{
    // Only the key is encoded; Campos must arrive ready for the URL. The answer is returned
    // unchecked, so each caller has to test it for an exception text.
    return ManagerGet("/ManagerAPIWeb/mdfe/consulta?" + Campos + "&Filtro=chave=" + U_CodificaTextoURL::CodificaTextoURL(Chave));
}

void TF_eDoc::setarSituacaoMDFeAutorizado(const TRetornoManager& Retorno)
{
    // Guards callers that pass an answer without looking at its state. The date must match the
    // mask below, day first: 05/03/2024 14:07:09 is 5 March.
    if (Retorno.situacao != "A")
        return;
    BlocoMDFe({"  UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'A',",
               "         DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'),",
               "         NUMERO_PROTOCOLO = :PROTOCOLO",
               "   WHERE ID_MDFE = :ID_MDFE;"},
              {{"DATA_AUTORIZACAO", Variant(Retorno.dataAutorizacao)},
               {"PROTOCOLO", Variant(Retorno.protocolo)},
               {"ID_MDFE", Variant(Retorno.id_documento)}},
              "Problemas ao setar a MDFe para Autorizada", false);
}

void TF_eDoc::setarSituacaoMDFeEncerrado(const TRetornoManager& Retorno)
{
    // encerrarDocumentoMDFe relies on this test: it passes whatever the manager reports, and the
    // row stays as it is unless that is 'E'.
    if (Retorno.situacao != "E")
        return;
    BlocoMDFe({"  UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'E',",
               "         DATA_ENCERRAMENTO = TO_DATE(:DATA_ENCERRAMENTO, 'dd/MM/YYYY HH24:MI:ss'),",
               "         NUMERO_PROTOCOLO_ENCERRAMENTO = :PROTOCOLO, USUARIO_ENCERRAMENTO = TRIM(USER)",
               "   WHERE ID_MDFE = :ID_MDFE;"},
              {{"DATA_ENCERRAMENTO", Variant(Retorno.dataEncerramento)},
               {"PROTOCOLO", Variant(Retorno.protocoloEncerramento)},
               {"ID_MDFE", Variant(Retorno.id_documento)}},
              "Problemas ao setar a MDFe para Encerrada", false);
}

void TF_eDoc::setarSituacaoMDFeDigitacao(double IdMDFe)
{
    // FORMA_EMISSAO goes back to 1 together with the state; previewMDFe skips a row with this pair
    // of values.
    BlocoMDFe({"  UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 1 WHERE ID_MDFE = :ID_MDFE;"},
              {{"ID_MDFE", Variant(IdMDFe)}}, "Problemas ao setar a MDFe em digitação", false);
}

void TF_eDoc::setarSituacaoMDFeDenegado(double IdMDFe)
{
    // The empty prefix selects the direct branch of BlocoMDFe, and the deeper indent fits the
    // inner replication block.
    BlocoMDFe({"    UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :ID_MDFE;"},
              {{"ID_MDFE", Variant(IdMDFe)}}, "", true);
}

void TF_eDoc::setarSituacaoMDFeCancelado(const std::string& Chave, double IdMDFe)
{
    // The cancellation date comes from a fresh query, so an error in consultarMDFe ends the method
    // before anything is written. A missing XML does not: it is stored as NULL and the state still
    // changes.
    TRetornoManager consulta;
    consultarMDFe(Chave, consulta, IdMDFe);
    const std::string xml = retornaXmlCancelamentoMDFe(Chave);
    BlocoMDFe({"    UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = TRIM(USER),",
               "           XML_CANCELAMENTO = :XML,",
               "           DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')",
               "     WHERE ID_MDFE = :ID_MDFE;"},
              {{"XML", xml.empty() ? Variant::Null() : Variant(xml)},
               {"DATA_CANCELAMENTO", Variant(consulta.dataCancelamento)},
               {"ID_MDFE", Variant(IdMDFe)}},
              "Problemas ao setar a MDFe Cancelado", true);
}

// The cancellation XML follows a 9-character prefix and ends with its closing tag; any failure
// gives an empty text.
std::string TF_eDoc::retornaXmlCancelamentoMDFe(const std::string& Chave)
{
    try {
        const std::string resposta = ConsultaChaveMDFe("limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe", Chave);
        validaException(resposta);
        // An answer of nine characters or fewer holds no XML, and the size test also keeps substr
        // within range.
        const std::string xml = resposta.size() > 9 ? resposta.substr(9) : std::string();
        const std::string fecha = "</procCancMDFe>";
        const auto fim = xml.find(fecha);
        // Text behind the closing tag is cut off. The tag has 15 characters, so one found at
        // position 200 keeps the first 215; without the tag the whole rest is returned.
        return fim == std::string::npos ? xml : xml.substr(0, fim + fecha.size());
    } catch (const std::runtime_error&) {
        return {};
    }
}

void TF_eDoc::consultarMDFe(const std::string& Chave, TRetornoManager& Resultado, double IdMDFe)
{
    setarParametrosEDoc();
    const std::string resposta = ManagerGet(kConsultaMDFe + U_CodificaTextoURL::CodificaTextoURL(Chave));
    validaException(resposta);
    const std::string linha = PrimeiraLinha(resposta);
    // The reset comes after validaException, so a throw there leaves the caller's Resultado
    // untouched. Chave must not refer to Resultado.chaveAcesso, which this line empties.
    Resultado = {};
    Resultado.id_documento = IdMDFe;
    Resultado.chaveAcesso = Chave;
    // With no filled line the result carries just the id and key; its empty situacao makes
    // setarSituacaoMDFeEncerrado do nothing.
    if (linha.empty())
        return;
    U_eDoc::lerRetornoDocumento(linha, delimitador, true, Resultado);
    // Set again because lerRetornoDocumento writes into the same structure and the local id has to
    // win.
    Resultado.id_documento = IdMDFe;
    if (!Resultado.situacao.empty())
        Resultado.descricaoSituacao = descricaoSituacaoMDFe(Resultado.situacao);
}

void TF_eDoc::descartarMDFe(const std::string& Chave)
{
    try {
        // Transport errors and exception answers both end up in the handler, so the caller sees
        // one error type with one prefix.
        validaException(ManagerPost("/ManagerAPIWeb/mdfe/descarta", {U_eDoc::CampoPost("chaveNota", Chave)}));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao descartar MDFe do Manager e-Doc!") + e.what());
    }
}

void TF_eDoc::exibirRetornoMDFe(const TRetornoManager& Retorno)
{
    const std::string& s = Retorno.situacao;
    const std::string inicio = "MDFe: " + Retorno.numero_documento + " : Resultado: ";
    // These two cases are logged without the return code. A 'P' that gets past this test is not in
    // contingency and turns red below.
    if (s == "C" || (s == "P" && Retorno.descricaoFormaEmissao == "CONTINGENCIA")) {
        exibirLog(inicio + Retorno.descricaoRetorno, clGreen);
        return;
    }
    const TColor cor = s == "P" || s == "D" || s == "G" ? clRed : s == "A" || s == "E" ? clGreen : clBlack;
    exibirLog(inicio + U_TALVO::TiraEspacos(Retorno.codigoRetorno) + "  " + Retorno.descricaoRetorno, cor);
}

bool TF_eDoc::possuiMDFeAtivo(double IdCTe, double IdNotaFiscal, std::string* Descricao)
{
    Query& q = Q_MDFeDocumentos;
    // Closed first so that the new parameters take effect when it opens again.
    q.Close();
    q.ParamByName("ID_CTE").SetValue(Variant(IdCTe));
    q.ParamByName("ID_NOTA_FISCAL").SetValue(Variant(IdNotaFiscal));
    q.Open();
    if (q.IsEmpty())
        return false;
    const std::string s = q.FieldByName("SITUACAO_MDFE").AsString();
    // Filled whenever a row exists, even if the result is false, and left alone when there is
    // none. Callers may pass null.
    if (Descricao)
        *Descricao = q.FieldByName("DESCRICAO_SITUACAO").AsString();
    // Only the first row counts. Every state other than 'D' and 'C' is active, so a closed 'E'
    // also gives true.
    return s != "D" && s != "C";
}
