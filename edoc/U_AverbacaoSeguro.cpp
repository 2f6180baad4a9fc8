/*
 * Endorses a CT-e, or cancels its endorsement, through the insurer's web service. AverbaSeguroCTe
 * drives the flow: BuscaDadosAverbacao reads the account and both XML texts from the database, the
 * service is called only if that row enables it, and LeRetornoAverbacao turns the XML answer into
 * a TXMLAverbacao. The outcome is carried by tipoRetorno, while an answer that cannot be read
 * raises EAverbacao.
 */
#include "edoc/U_AverbacaoSeguro.h"

#include "integrations/U_AverbacaoSeguroATM.h"
#include "platform/db/Query.h"
#include "platform/db/StringList.h"
#include "platform/xml/XMLDoc.h"
#include "platform/xml/XMLDom.h"

#include <libxml/tree.h>

using platform::text::Variant;

namespace U_AverbacaoSeguro {

namespace {

using platform::xml::dom::View;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which accented
// bytes can be where char is signed.
std::string Maiusculas(std::string_view texto)
{
    std::string s(texto);
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The child element of that name, letters compared without case; null when missing.
const xmlNode* Filho(const xmlNode* pai, const char* nome)
{
    // Only the document's name is uppercased, so nome must be passed in capitals. A null parent
    // yields null, which lets lookups be chained without checks in between.
    for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && Maiusculas(View(n->name)) == nome)
            return n;
    return nullptr;
}

// A missing element and an empty one both give an empty string. libxml2 allocates the content for
// the caller, so it is copied before being freed.
std::string Texto(const xmlNode* pai, const char* nome)
{
    const xmlNode* n = Filho(pai, nome);
    if (!n)
        return {};
    xmlChar* conteudo = xmlNodeGetContent(n);
    std::string texto(View(conteudo));
    xmlFree(conteudo);
    return texto;
}

void LeProtocolo(const xmlNode* protocolo, TXMLAverbacao& r)
{
    r.DataAverbacao = Texto(protocolo, "DATA");
    r.HoraAverbacao = Texto(protocolo, "HORA");
    r.ProtocoloAverbacao = Texto(protocolo, "PROTOCOLONUMERO");
}

}

TEnvioAverbacao BuscaDadosAverbacao(double IdCte)
{
    platform::db::Query q(nullptr, "Q_DadosAverbacao", "Data_Base");
    // NVL makes a null status count as 'P'; without it the comparison with 'C' would be unknown
    // and drop the row. The order makes the lowest ID_CTE_SEGURO the one read.
    q.SQL().AddStrings({"SELECT C.ARQUIVO_CTE, C.XML_CANCELAMENTO, G.UTILIZA_WEB_SERVICE, G.CODIGO_ATM,",
                        "       G.USUARIO_WEB_SERVICE, G.SENHA_WEB_SERVICE",
                        "  FROM TALVO_FIS.CTE C",
                        "  JOIN TALVO_FIS.CTE_SEGURO S ON S.ID_CTE = C.ID_CTE",
                        "  JOIN TALVO_FIS.SEGURADORA G ON G.ID_SEGURADORA = S.ID_SEGURADORA",
                        " WHERE C.ID_CTE = :ID_CTE AND C.TIPO_CTE = 0 AND S.RESPONSAVEL_SEGURO = 4",
                        "   AND NVL(S.SITUACAO_AVERBACAO, 'P') <> 'C'",
                        " ORDER BY S.ID_CTE_SEGURO"});
    q.ParamByName("ID_CTE").SetValue(Variant(IdCte));
    q.Open();
    TEnvioAverbacao envio;
    // Leaves retorno at -1, which AverbaSeguroCTe tells apart from the 0 of an insurer without the
    // service.
    if (q.IsEmpty())
        return envio;
    envio.utilizaWebService = q.FieldByName("UTILIZA_WEB_SERVICE").AsInteger() == 1;
    envio.usuario = q.FieldByName("USUARIO_WEB_SERVICE").AsString();
    envio.senha = q.FieldByName("SENHA_WEB_SERVICE").AsString();
    envio.codAtm = q.FieldByName("CODIGO_ATM").AsString();
    envio.xmlCte = q.FieldByName("ARQUIVO_CTE").AsString();
    envio.xmlCteCancel = q.FieldByName("XML_CANCELAMENTO").AsString();
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

TXMLAverbacao LeRetornoAverbacao(const std::string& Resposta)
{
    TXMLAverbacao r;
    r.XML = Resposta;
    const std::string maiusculas = Maiusculas(Resposta);
    // AVERBADO wins over TESTE, and anything else is taken as ERRO. The marker is searched in the
    // whole text, but the element must then be a direct child of the root or EAverbacao is raised.
    const char* marca = maiusculas.find("<AVERBADO>") != std::string::npos ? "AVERBADO"
                        : maiusculas.find("<TESTE>") != std::string::npos ? "TESTE"
                                                                           : "ERRO";
    auto documento = platform::xml::TXMLDocument::Create();
    try {
        documento->LoadFromXML(Resposta);
    } catch (const platform::xml::EXMLDocError& e) {
        throw EAverbacao(std::string("Retorno da averbação inválido: ") + e.what());
    }
    const xmlNode* no = Filho(documento->DocumentElement()->GetDOMNode(), marca);
    if (!no)
        throw EAverbacao(std::string("Retorno da averbação sem o elemento ") + marca);
    r.NumDoc = Texto(no, "NUMDOC");
    r.SerieDoc = Texto(no, "SERIEDOC");
    r.FilialDoc = Texto(no, "FILIALDOC");
    r.CNPJEmissor = Texto(no, "CNPJEMISSOR");
    if (std::string(marca) != "ERRO") {
        LeProtocolo(Filho(no, "PROTOCOLO"), r);
        r.tipoRetorno = std::string(marca) == "AVERBADO" ? TTipoRetorno::trAverbado : TTipoRetorno::trTeste;
        return r;
    }
    // May be null; the detail fields then stay empty and the result is still trErroAverbacao.
    const xmlNode* detalhe = Filho(no, "ERRODETALHE");
    r.CodigoErro = Texto(detalhe, "CODIGO");
    r.ValorEnviado = Texto(detalhe, "VALORENVIADO");
    r.ValorEsperado = Texto(detalhe, "VALORESPERADO");
    r.Limite = Texto(detalhe, "LIMITE");
    r.DescCompletaErro = Texto(detalhe, "DESCCOMPLETA");
    r.tipoRetorno = TTipoRetorno::trErroAverbacao;
    // Code "001" counts as endorsed although it arrives under ERRO, with its protocol read from
    // inside the detail. CodigoErro stays filled, so success must be judged by tipoRetorno.
    if (r.CodigoErro == "001") {
        LeProtocolo(Filho(detalhe, "PROTOCOLO"), r);
        r.tipoRetorno = TTipoRetorno::trAverbado;
    }
    return r;
}

TXMLAverbacao AverbaSeguroCTe(unsigned char Cancelar, double IdCte)
{
    const TEnvioAverbacao envio = BuscaDadosAverbacao(IdCte);
    TXMLAverbacao retorno;
    if (!envio.utilizaWebService) {
        retorno.tipoRetorno =
            envio.retorno == -1 ? TTipoRetorno::trNaoPossuiSeguradora : TTipoRetorno::trNaoUtilizaWebService;
        return retorno;
    }
    auto rio = std::make_shared<platform::net::soap::THTTPRIO>();
    rio->Secrets = {envio.usuario, envio.senha};
    const auto servico = U_AverbacaoSeguroATM::GetATMWebSvrPortType(false, "", rio);
    // Both operations use the same service call; only the XML sent differs, and any Cancelar other
    // than 1 sends the CT-e itself.
    return LeRetornoAverbacao(
        servico->averbaCTe20(envio.usuario, envio.senha, envio.codAtm, Cancelar == 1 ? envio.xmlCteCancel : envio.xmlCte));
}

}
