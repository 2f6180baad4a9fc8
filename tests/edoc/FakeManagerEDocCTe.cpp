/*
 * Plays the manager's CT-e operations from memory. A request reaches Estado::Trata through the
 * route set in the constructor; Trata picks the operation by the end of the path and answers in
 * delimited text. A send turns its text into records in documentos, where Aplica settles each
 * state from the mode, the layout and the key's script; later queries, resolves and cancellations
 * work on those records. The test scripts and reads the same Estado, so both sides take its mutex.
 * A resolve may be held with the mutex free until SoltaResolves lets it go.
 */
#include "tests/edoc/FakeManagerEDocCTe.h"

#include "tests/edoc/LeiauteCTe.h"

#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <sstream>

namespace edoc::testing {

namespace {

// What is held for one access key. A record made by Documento has no texto, an empty assinado and
// lote 0; one sent in another layout has a texto but an empty assinado.
struct CTe {
    std::string situacao;
    std::string cstat;
    std::string motivo;
    std::string protocolo;
    std::string dtAutorizacao;
    std::string dtCancelamento;
    std::string numero;
    std::string serie;
    std::string nprotcanc;
    XmlGerado assinado;  // the signed CT-e built from a text of the layout 4.00
    std::string dtRecebimento;
    BlocoTX2 texto;
    long long lote = 0;
};

std::string Agora()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &tm);
    return texto;
}

// Drops the carriage return before each line feed, so CRLF and LF texts read alike. Blank lines
// are kept; a final line feed adds no extra line.
std::vector<std::string> Linhas(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        linhas.push_back(l);
    }
    return linhas;
}

// The first match wins. With the equals sign in the test, serie does not match serie_11=1. A
// missing field and an empty one both give an empty text.
std::string Valor(const std::vector<std::string>& linhas, const std::string& campo)
{
    for (const auto& l : linhas)
        if (l.rfind(campo + "=", 0) == 0)
            return l.substr(campo.size() + 1);
    return {};
}

std::string Parametro(const std::map<std::string, std::string>& p, const std::string& nome)
{
    const auto v = p.find(nome);
    return v == p.end() ? std::string() : v->second;
}

}

// Shared by the request handler and the test. Apart from Trata, its methods count on the caller
// already holding mutex.
struct FakeManagerCTe::Estado {
    std::string d;
    mutable std::mutex mutex;
    // Signals both ways: to the held resolves that they may go, and to Solta that they have gone.
    std::condition_variable soltura;
    int retidos = 0;  // resolves held until released
    bool soltando = false;
    std::map<std::string, Desfecho> envio, resolve;
    std::map<std::string, std::string> cancelamento, xml;
    std::map<std::string, CTe> documentos;
    std::vector<std::string> ordem, envios;
    std::string modo = "Normal";
    std::string respostaStatus;
    std::string respostaInutilizacao;
    bool numeracaoAutomatica = false;
    // Raised before use, so the first lot sent without an idLote is 1000001.
    long long loteSemCabecalho = 1'000'000;

    std::string Excecao(const std::string& nome, const std::string& texto) const
    {
        return "EXCEPTION" + d + nome + d + texto;
    }

    // The authorised document built from the text; none for a CT-e the manager never built.
    static std::string XML(const CTe& c)
    {
        return c.assinado.xml.empty() ? std::string() : ProcCTe(c.assinado, c.texto, {c.dtRecebimento, c.protocolo});
    }

    // Authorises whatever the state was before; the send, the resolve and Documento come through
    // here. A further call renews both times.
    void Autoriza(const std::string& chave, CTe& c)
    {
        c.situacao = "AUTORIZADA", c.cstat = "100", c.motivo = "Autorizado o uso do CT-e";
        c.protocolo = ProtocoloSefaz(chave, '3');
        c.dtAutorizacao = Agora();
        c.dtRecebimento = DataHoraRecebimento();
    }

    // SEFAZ takes the layout 4.00 only: a text of any other is rejected whatever else it holds.
    static bool RecusaLeiaute(CTe& c)
    {
        // With no fields, as in a record made by Documento, there is no layout to refuse.
        if (c.texto.campos.empty() || CTeDoLeiaute400(c.texto))
            return false;
        c.situacao = "REJEITADA", c.cstat = "239", c.motivo = "Rejeição: Cabeçalho - Versão do arquivo XML não suportada";
        return true;
    }

    // The order decides: contingency, then the layout, then the script, so a key scripted Denegada
    // still ends REJEITADA if its text has another layout. Excecao does not get this far, as Envia
    // answers it before storing anything.
    void Aplica(const std::string& chave, CTe& c, Desfecho desfecho)
    {
        // In FS-DA the manager only registers the CT-e for its contingency print: SEFAZ is not asked.
        if (modo == "FSDA") {
            c.situacao = "REGISTRADA", c.cstat = "999", c.motivo = "Registrada em contingência FS-DA";
            return;
        }
        if (RecusaLeiaute(c))
            return;
        switch (desfecho) {
        case Desfecho::Rejeitada:
            c.situacao = "REJEITADA", c.cstat = "539", c.motivo = "Rejeição: Duplicidade de CT-e com diferença na Chave";
            break;
        case Desfecho::Denegada:
            c.situacao = "DENEGADA", c.cstat = "301", c.motivo = "Uso Denegado: Irregularidade fiscal do emitente";
            break;
        case Desfecho::Pendente:
            c.situacao = "ENVIADA", c.cstat.clear(), c.motivo = "Lote recebido com sucesso";
            break;
        default:
            Autoriza(chave, c);
        }
    }

    // Names match by exact case. An unknown one, such as the emailtomador that Resolve asks for,
    // gives an empty text.
    std::string Campo(const std::string& chave, const CTe& c, const std::string& nome) const
    {
        if (nome == "nprotenvio") return c.protocolo;
        if (nome == "chave") return chave;
        if (nome == "cstat") return c.cstat;
        if (nome == "xmotivo" || nome == "motivo") return c.motivo;
        if (nome == "situacao") return c.situacao;
        if (nome == "envemail") return "N";
        if (nome == "dtCancelamento") return c.dtCancelamento;
        if (nome == "dtAutorizacao") return c.dtAutorizacao;
        if (nome == "nct" || nome == "numero") return c.numero;
        if (nome == "serie") return c.serie;
        if (nome == "nprotcanc") return c.nprotcanc;
        if (nome == "xmlcteautorizado")
            return c.situacao == "AUTORIZADA" && !c.assinado.xml.empty() ? "<![CDATA[" + XML(c) + "]]>" : std::string();
        if (nome == "xmlctecancelamento")
            return c.situacao == "CANCELADA" ? "<![CDATA[<procEventoCTe><chCTe>" + chave + "</chCTe></procEventoCTe>]]>"
                                             : std::string();
        return {};
    }

    // Joins the values in the order asked for: chave,cstat with the delimiter | gives KEY|100 for
    // an authorised CT-e. An unknown name still takes an empty column, so those after it do not
    // shift.
    std::string Linha(const std::string& chave, const CTe& c, const std::string& campos) const
    {
        std::string linha;
        std::stringstream in(campos);
        bool primeiro = true;
        for (std::string nome; std::getline(in, nome, ',');) {
            linha += (primeiro ? "" : d) + Campo(chave, c, nome);
            primeiro = false;
        }
        return linha;
    }

    // Works in passes so that a lot is stored whole or not at all: split it, look for a scripted
    // exception, build each XML, and only then touch documentos. An error in the last CT-e leaves
    // the earlier ones unstored.
    std::string Envia(const std::string& arquivo)
    {
        envios.push_back(arquivo);
        const auto linhas = Linhas(arquivo);
        const std::string idLote = Valor(linhas, "idLote");
        const long long lote = idLote.empty() ? ++loteSemCabecalho : std::stoll(idLote);
        std::vector<std::vector<std::string>> ctes;
        // Each incluirCTe line opens a block and belongs to it. Lines before the first one are the
        // lot's header and join no block.
        for (const auto& l : linhas) {
            if (l == "incluirCTe")
                ctes.emplace_back();
            if (!ctes.empty())
                ctes.back().push_back(l);
        }
        if (ctes.empty())
            return Excecao("EspdManCTeException", "Nenhum CT-e no arquivo enviado");
        for (const auto& linhasCTe : ctes) {
            const std::string id = Valor(linhasCTe, "id_3");
            // Cuts a three-character prefix: CTe followed by 44 digits leaves the 44 digits. An id
            // of three characters or fewer is taken whole.
            const std::string chave = id.size() > 3 ? id.substr(3) : id;
            const auto roteiro = envio.find(chave);
            if (roteiro != envio.end() && roteiro->second == Desfecho::Excecao)
                return Excecao("EspdManCTeException", "Falha ao processar o lote " + std::to_string(lote));
        }
        // The manager builds and checks every CT-e's XML before the lot goes to SEFAZ.
        std::vector<std::pair<BlocoTX2, XmlGerado>> construidos;
        for (const auto& linhasCTe : ctes) {
            std::string tx2;
            for (const auto& l : linhasCTe)
                tx2 += l + "\r\n";
            BlocoTX2 texto = LeTX2(tx2);
            try {
                // Another layout raises no exception here: it goes on with an empty XML, and
                // Aplica rejects it with 239.
                XmlGerado assinado = CTeDoLeiaute400(texto) ? CTeAssinado(texto) : XmlGerado{};
                // The text is moved only once its XML is built, so the handler below can still
                // read its number.
                construidos.emplace_back(std::move(texto), std::move(assinado));
            } catch (const CampoRecusado& e) {
                return Excecao("EspdManCTeException", "CT-e " + texto.Valor("nCT_12") + ": " + e.what());
            }
        }
        // A failed build has already returned, so construidos has one entry per block in the same
        // order, and i joins the two.
        for (std::size_t i = 0; i < ctes.size(); ++i) {
            const auto& linhasCTe = ctes[i];
            const std::string id = Valor(linhasCTe, "id_3");
            const std::string chave = id.size() > 3 ? id.substr(3) : id;
            // Must come before documentos[chave], which creates the record. A key sent again keeps
            // its first place.
            if (!documentos.count(chave))
                ordem.push_back(chave);
            CTe& c = documentos[chave];
            c.lote = lote;
            c.numero = Valor(linhasCTe, "nCT_12");
            c.serie = Valor(linhasCTe, "serie_11");
            c.texto = std::move(construidos[i].first);
            c.assinado = std::move(construidos[i].second);
            const auto roteiro = envio.find(chave);
            Aplica(chave, c, roteiro == envio.end() ? Desfecho::Autorizada : roteiro->second);
        }
        return "OK" + d + std::to_string(lote);
    }

    std::string Consulta(const std::map<std::string, std::string>& p) const
    {
        const std::string filtro = Parametro(p, "Filtro");
        const std::string campos = Parametro(p, "Campos");
        std::string resposta;
        if (filtro.rfind("lote=", 0) == 0) {
            // The leading zero lets an empty number through: lote= reads as 0 where std::stoll
            // would throw, and 012 is still 12 in base ten.
            const long long lote = std::stoll("0" + filtro.substr(5));
            // Walks ordem to answer in order of arrival. Each key is looked up, as descarta
            // removes the record but leaves the key here.
            for (const auto& chave : ordem)
                if (const auto c = documentos.find(chave); c != documentos.end() && c->second.lote == lote)
                    resposta += Linha(chave, c->second, campos) + "\r\n";
        } else if (filtro.rfind("chave=", 0) == 0) {
            if (const auto c = documentos.find(filtro.substr(6)); c != documentos.end())
                resposta = Linha(c->first, c->second, campos) + "\r\n";
        }
        return resposta;
    }

    std::string Status() const
    {
        if (!respostaStatus.empty())
            return respostaStatus;
        return "AMBIENTE=2 - Homologação|\r\nMODOATUAL=" + modo +
               "|\r\nSCAN=107 Serviço SVC em Operação|\r\nNORMAL=107 Serviço em Operação|\r\n[Estatística]\r\n"
               "Enviados=" + std::to_string(envios.size());
    }

    // Holds a resolve's answer, the lock given up, until the test releases it.
    void Retem(std::unique_lock<std::mutex>& lock)
    {
        ++retidos;
        soltura.notify_all();
        // Waiting gives up the mutex, so other requests are served and Solta can get in.
        soltura.wait(lock, [this] { return soltando; });
        --retidos;
        soltura.notify_all();
    }

    // Opens the gate, waits until the held resolves have left, then closes it for later ones. A
    // freed resolve keeps the mutex until its answer is built, so its new state is in place when
    // this returns. With none held it returns 0 at once.
    int Solta(std::unique_lock<std::mutex>& lock)
    {
        const int soltos = retidos;
        soltando = true;
        soltura.notify_all();
        soltura.wait(lock, [this] { return retidos == 0; });
        soltando = false;
        return soltos;
    }

    // A CT-e still ENVIADA becomes AUTORIZADA here. Of the scripted outcomes only Excecao and
    // Demora count; with the others it is authorised unless its layout is refused.
    std::string Resolve(const std::string& chave, std::unique_lock<std::mutex>& lock)
    {
        if (!documentos.count(chave))
            return Excecao("EspdManCTeHandleNotFoundException", "CT-e não encontrado no Manager");
        const auto roteiro = resolve.find(chave);
        if (roteiro != resolve.end() && roteiro->second == Desfecho::Excecao)
            return Excecao("EspdManCTeException", "Falha ao resolver o CT-e");
        if (roteiro != resolve.end() && roteiro->second == Desfecho::Demora)
            Retem(lock);
        // Looked up only now: while Retem waited without the mutex, a descarta may have removed
        // the record, and an earlier iterator would dangle.
        const auto c = documentos.find(chave);
        if (c == documentos.end())
            return Excecao("EspdManCTeHandleNotFoundException", "CT-e não encontrado no Manager");
        if (!RecusaLeiaute(c->second))
            Autoriza(chave, c->second);
        return Linha(chave, c->second, "nprotenvio,chave,cstat,motivo,situacao,envemail,emailtomador,"
                                       "dtCancelamento,dtAutorizacao,numero,serie") + "\r\n";
    }

    std::string Trata(const RequisicaoManager& r)
    {
        std::unique_lock lock(mutex);
        const auto& p = r.parametros;
        const std::string operacao = r.caminho.substr(std::string("/ManagerAPIWeb/cte/").size());
        if (operacao == "envia")
            return Envia(Parametro(p, "arquivo"));
        if (operacao == "consulta")
            return Consulta(p);
        if (operacao == "status")
            return Status();
        // With Modo the operation sets the mode, without it reports it. The word is kept as sent,
        // and Aplica reacts to exactly FSDA.
        if (operacao == "modo" && p.count("Modo")) {
            modo = Parametro(p, "Modo");
            return "OK" + d + " Modo alterado para " + modo;
        }
        if (operacao == "modo")
            return std::string("NumeroAutomatico=") + (numeracaoAutomatica ? "1" : "0") + "\r\nModoOperacao=" + modo;
        if (operacao == "descarta") {
            const auto c = documentos.find(Parametro(p, "chaveNota"));
            if (c == documentos.end())
                return Excecao("EspdManCTeHandleNotFoundException", "CT-e não foi encontrado no Manager");
            documentos.erase(c);
            return "OK";
        }
        if (operacao == "resolve")
            return Resolve(Parametro(p, "chaveNota"), lock);
        if (operacao == "cancela") {
            const std::string chave = Parametro(p, "ChaveNota");
            // A scripted answer returns before the record is touched, so the CT-e keeps its state
            // even if the text tells of success.
            if (const auto roteiro = cancelamento.find(chave); roteiro != cancelamento.end())
                return roteiro->second;
            const auto c = documentos.find(chave);
            if (c == documentos.end() || c->second.situacao != "AUTORIZADA")
                return Excecao("EspdManCTeException", "CT-e não autorizado");
            c->second.situacao = "CANCELADA";
            c->second.nprotcanc = ProtocoloSefaz(chave, '4');
            c->second.dtCancelamento = Agora();
            return c->second.nprotcanc + d + "135" + d + "Evento registrado e vinculado a CT-e";
        }
        if (operacao == "xml") {
            const std::string chave = p.count("ChaveNota") ? Parametro(p, "ChaveNota") : Parametro(p, "chavenota");
            if (const auto roteiro = xml.find(chave); roteiro != xml.end())
                return roteiro->second;
            const auto c = documentos.find(chave);
            return c == documentos.end() || c->second.situacao != "AUTORIZADA" || c->second.assinado.xml.empty()
                       ? Excecao("EspdManCTeHandleNotFoundException", "XML não encontrado")
                       : XML(c->second);
        }
        // Looks at no stored CT-e. With CTIni 15 and the delimiter |, the default begins
        // 135260000015|102|.
        if (operacao == "inutiliza")
            return !respostaInutilizacao.empty()
                       ? respostaInutilizacao
                       : "1352600000" + Parametro(p, "CTIni") + d + "102" + d + "Inutilização de número homologado";
        if (operacao == "email")
            return "OK,Email enviado";
        return Excecao("EspdManAPIWebException", "Operação desconhecida: " + r.caminho);
    }
};

FakeManagerCTe::FakeManagerCTe(FakeManagerEDoc& manager, std::string delimitador)
    : estado_(std::make_shared<Estado>())
{
    estado_->d = std::move(delimitador);
    // The handler holds its own reference to the state, so a request arriving after this object is
    // gone still finds it. The delimiter is set first, as requests may come once the route exists.
    manager.Rota("/ManagerAPIWeb/cte/", [estado = estado_](const RequisicaoManager& r) { return estado->Trata(r); });
}

FakeManagerCTe::~FakeManagerCTe()
{
    // A held resolve has no timeout: without this its handler would wait forever.
    SoltaResolves();
}

// Frees only resolves already being held; one that arrives after the call is held anew and not
// counted.
int FakeManagerCTe::SoltaResolves()
{
    std::unique_lock lock(estado_->mutex);
    return estado_->Solta(lock);
}

// Read at the time of the send, so it changes nothing already stored. Excecao for one key fails
// the whole lot it comes in.
void FakeManagerCTe::RoteiroEnvio(const std::string& chave, Desfecho desfecho)
{
    std::lock_guard lock(estado_->mutex);
    estado_->envio[chave] = desfecho;
}

void FakeManagerCTe::RoteiroResolve(const std::string& chave, Desfecho desfecho)
{
    std::lock_guard lock(estado_->mutex);
    estado_->resolve[chave] = desfecho;
}

// Even an empty answer counts as scripted here, unlike in RespostaStatus, where empty brings back
// the built one.
void FakeManagerCTe::RespostaCancelamento(const std::string& chave, const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->cancelamento[chave] = resposta;
}

void FakeManagerCTe::RespostaXML(const std::string& chave, const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->xml[chave] = resposta;
}

void FakeManagerCTe::RespostaStatus(const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->respostaStatus = resposta;
}

void FakeManagerCTe::RespostaInutilizacao(const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->respostaInutilizacao = resposta;
}

// Changes only what the modo query reports; sends are handled the same either way.
void FakeManagerCTe::NumeracaoAutomatica(bool ativa)
{
    std::lock_guard lock(estado_->mutex);
    estado_->numeracaoAutomatica = ativa;
}

// AUTORIZADA also gets a protocol and dates; another word sets the state alone. A key first made
// here has no text, so its XML request answers an exception unless RespostaXML scripts one.
void FakeManagerCTe::Documento(const std::string& chave, const std::string& situacao)
{
    std::lock_guard lock(estado_->mutex);
    if (!estado_->documentos.count(chave))
        estado_->ordem.push_back(chave);
    CTe& c = estado_->documentos[chave];
    c.situacao = situacao;
    if (situacao == "AUTORIZADA")
        estado_->Autoriza(chave, c);
}

std::vector<std::string> FakeManagerCTe::Envios() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->envios;
}

// Follows the stored record, not an answer set by RespostaXML. A CT-e cancelled since gives an
// empty text.
std::string FakeManagerCTe::XmlAutorizado(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex);
    const auto c = estado_->documentos.find(chave);
    return c == estado_->documentos.end() || c->second.situacao != "AUTORIZADA" || c->second.assinado.xml.empty()
               ? std::string()
               : Estado::XML(c->second);
}

std::string FakeManagerCTe::Situacao(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex);
    const auto c = estado_->documentos.find(chave);
    return c == estado_->documentos.end() ? std::string() : c->second.situacao;
}

std::string FakeManagerCTe::Modo() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->modo;
}

}
