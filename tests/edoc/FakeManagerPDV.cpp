/*
 * Plays two managers for point-of-sale tests: one that keeps NFC-e documents by access key, and a
 * SAT terminal that keeps coupons by integration id. Each registers a route handler that picks the
 * operation from the request path and answers delimited text. Handler and public methods share an
 * Estado behind a mutex; tests script outcomes through it first and read back what was received
 * afterwards. An NFC-e send builds the signed XML and authorises it unless scripted otherwise, and
 * the result is then seen through a consult.
 */
#include "tests/edoc/FakeManagerPDV.h"

#include "tests/edoc/LeiauteNFCe.h"

#include "platform/net/Url.h"

#include <map>
#include <mutex>
#include <sstream>

namespace edoc::testing {

namespace {

std::string Campo(const std::map<std::string, std::string>& p, const std::string& nome)
{
    const auto v = p.find(nome);
    return v == p.end() ? std::string() : v->second;
}

// The first line that starts with the name and "=" wins; without one the result is empty. The "\r"
// of a CRLF ending is cut so that it does not end up in the value.
std::string ValorLinha(const std::string& texto, const std::string& nome)
{
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (l.rfind(nome + "=", 0) == 0)
            return l.substr(nome.size() + 1);
    }
    return {};
}

// The key after "chave=" in a filter, up to a "+and+" or a blank.
std::string ChaveDoFiltro(const std::string& filtro)
{
    const auto p = filtro.find("chave=");
    if (p == std::string::npos)
        return {};
    std::string chave = filtro.substr(p + 6);
    // Without a terminator find_first_of gives npos, and substr then keeps the whole rest.
    return chave.substr(0, chave.find_first_of(" +&"));
}

}

// Its functions expect the caller to hold the mutex and do not lock it themselves.
struct FakeManagerNFCe::Estado {
    struct Documento {
        // lote is the TX2 text as received, from which the recipient's e-mail is read.
        std::string situacao, cstat, motivo, protocolo, dtAut, dtCanc, nprotcanc, lote;
        BlocoTX2 cupom;
        XmlGerado nfce;
        std::string xml;  // the authorised nfeProc
        bool descartada = false;
    };
    std::mutex mutex;
    std::string d;
    std::map<std::string, Documento> docs;
    // Outcomes by access key; a key without an entry is authorised. An entry stays in force for
    // later requests too.
    std::map<std::string, DesfechoNFCe> envio, resolve;
    // false refuses the cancellation; a key without an entry is accepted.
    std::map<std::string, bool> cancelamento;
    std::string inutilizacao;

    std::string Excecao(const std::string& nome, const std::string& texto) const
    {
        return "EXCEPTION" + d + nome + d + texto;
    }

    // An authorised coupon whose text names a recipient has been mailed to it.
    static std::string EmailEnviado(const Documento& x)
    {
        return x.situacao == "AUTORIZADA" ? ValorLinha(x.lote, "EmailDestinatario") : std::string();
    }

    std::string Linha(const std::string& chave, const Documento& x) const
    {
        const std::string email = EmailEnviado(x);
        // Fields go by position, the XML last. Series and number are cut from the access key:
        // characters 22 to 24 and 25 to 33 counted from 0, leading zeros kept, for example "001"
        // and "000000123". A key shorter than 25 characters makes substr throw.
        return x.protocolo + d + chave + d + x.cstat + d + x.motivo + d + x.situacao + d + (email.empty() ? "N" : "Sim") +
               d + email + d + x.dtCanc +
               d + x.dtAut + d + chave.substr(25, 9) + d + chave.substr(22, 3) + d + x.nprotcanc + d +
               Xml(x);
    }

    static std::string Xml(const Documento& x)
    {
        // The stored XML stays in the document after a cancellation but is no longer answered,
        // because the situation must still be AUTORIZADA.
        return x.situacao == "AUTORIZADA" && !x.xml.empty() ? "<![CDATA[" + x.xml + "]]>" : "";
    }

    // Used by send, resolve and Registra, so the three give the same authorisation data. The
    // protocol must be set before ProcNFe, which puts it into the XML. A document without a coupon
    // gets no XML, and its consult then leaves that field empty.
    void Autoriza(const std::string& chave, Documento& x)
    {
        x.situacao = "AUTORIZADA", x.cstat = "100", x.motivo = "Autorizado o uso da NF-e";
        x.protocolo = ProtocoloSefaz(chave, '7');
        // The same moment as the timestamp passed to ProcNFe below; change both together.
        x.dtAut = "17/12/2026 10:30:00";
        if (!x.nfce.xml.empty())
            x.xml = ProcNFe(x.nfce, x.cupom, {"2026-12-17T10:30:00-04:00", x.protocolo});
    }

    // A rejection is not visible in this answer: it is "OK" for rejected, registered and
    // authorised coupons alike, and the client learns the outcome from the consult. Only a
    // scripted exception or a refused field answers an error.
    std::string Envia(const std::string& lote)
    {
        const std::string id = ValorLinha(lote, "ID_A03");
        // Drops the four characters in front of the key; an id of four characters or fewer is used
        // whole.
        const std::string chave = id.size() > 4 ? id.substr(4) : id;
        const auto roteiro = envio.count(chave) ? envio[chave] : DesfechoNFCe::Autorizada;
        if (roteiro == DesfechoNFCe::Excecao)
            return Excecao("EspdManNFCeStandByException", "Manager em stand-by");
        // The manager builds and checks the coupon's XML before it goes to SEFAZ.
        Documento novo;
        // Built apart from the stored documents, so a coupon refused here leaves an earlier
        // document of the same key untouched.
        novo.cupom = LeTX2(lote);
        try {
            novo.nfce = NFCeAssinada(novo.cupom);
        } catch (const CampoRecusado& e) {
            return Excecao("EspdManNFCeException", "Nota " + novo.cupom.Valor("nNF_B08") + ": " + e.what());
        }
        Documento& x = docs[chave];
        // Replaces the whole document, so a resend also clears an earlier discard or cancellation.
        x = std::move(novo);
        x.lote = lote;
        switch (roteiro) {
        case DesfechoNFCe::Rejeitada:
            x.situacao = "REJEITADA", x.cstat = "225", x.motivo = "Rejeição: Falha no Schema XML da NFC-e";
            break;
        case DesfechoNFCe::RejeitadaExcecaoSefaz:
            x.situacao = "REJEITADA", x.cstat = "999", x.motivo = "Rejeição: Erro não catalogado (RuntimeException)";
            break;
        case DesfechoNFCe::Duplicidade:
            x.situacao = "REJEITADA", x.cstat = "204", x.motivo = "Rejeição: DUPLICIDADE de NF-e";
            break;
        case DesfechoNFCe::Registrada:
            x.situacao = "REGISTRADA", x.cstat = "999", x.motivo = "Registrada em contingência";
            break;
        // Also reached by Ilegivel: that coupon is authorised, and only its consult gives an
        // unreadable answer.
        default: Autoriza(chave, x);
        }
        return "OK" + d + "Lote recebido";
    }

    std::string Consulta(const std::map<std::string, std::string>& p)
    {
        const std::string chave = ChaveDoFiltro(Campo(p, "Filtro"));
        const auto x = docs.find(chave);
        // Unknown and discarded keys look the same to the client: an empty answer.
        if (x == docs.end() || x->second.descartada)
            return {};
        if (envio.count(chave) && envio[chave] == DesfechoNFCe::Ilegivel)
            return "Resposta sem campos";
        // This field list gets the bare XML, not the delimited line.
        if (Campo(p, "Campos") == "xmldestinatario")
            return Xml(x->second);
        return Linha(chave, x->second);
    }
};

FakeManagerNFCe::FakeManagerNFCe(FakeManagerEDoc& manager, std::string delimitador)
    : estado_(std::make_shared<Estado>())
{
    estado_->d = std::move(delimitador);
    // Needs the delimiter set just above. It is the answer to every "inutiliza" until
    // RespostaInutilizacao replaces it.
    estado_->inutilizacao = "151" + estado_->d + "102" + estado_->d + "Inutilização de número homologado";
    std::weak_ptr<Estado> fraco = estado_;
    // The state is held weakly, so the route does not keep it alive. The manager is held by
    // reference, because its port is needed when a print link is built.
    manager.Rota("/ManagerAPIWeb/nfce/", [fraco, &manager](const RequisicaoManager& r) -> std::string {
        const auto e = fraco.lock();
        if (!e)
            return "EXCEPTION|EspdManAPIWebException|NFC-e indisponível";
        std::lock_guard lock(e->mutex);
        const auto& p = r.parametros;
        const std::string operacao = r.caminho.substr(std::string("/ManagerAPIWeb/nfce/").size());
        if (operacao == "envia")
            return e->Envia(Campo(p, "arquivo"));
        if (operacao == "consulta")
            return e->Consulta(p);
        if (operacao == "resolve") {
            const std::string chave = Campo(p, "chaveNota");
            const auto roteiro = e->resolve.count(chave) ? e->resolve[chave] : DesfechoNFCe::Autorizada;
            if (roteiro == DesfechoNFCe::HandleNaoEncontrado)
                return e->Excecao("EspdManNFCeHandleNotFoundException", "Handle não encontrado");
            if (roteiro == DesfechoNFCe::Rejeitada)
                return e->Excecao("EspdManNFCeException", "Falha ao resolver");
            // An unknown key gets a document here; having no coupon, it is authorised without XML.
            e->Autoriza(chave, e->docs[chave]);
            return "OK" + e->d + "Resolvido com sucesso";
        }
        if (operacao == "descarta") {
            const auto x = e->docs.find(Campo(p, "chaveNota"));
            if (x == e->docs.end())
                return e->Excecao("EspdManNFCeHandleNotFoundException", "Documento não encontrado");
            // Only marked, so Lote and Descartada can still answer for the key.
            x->second.descartada = true;
            return "OK" + e->d + "Descartado";
        }
        if (operacao == "cancela") {
            const std::string chave = Campo(p, "ChaveNota");
            // Creates the document if the key is unknown, so a cancellation can be tested without
            // a send before it.
            auto& x = e->docs[chave];
            // The refusal starts with an empty protocol field, so status and text keep the
            // positions they have in the accepted answer.
            if (e->cancelamento.count(chave) && !e->cancelamento[chave])
                return "" + e->d + "218" + e->d + "Rejeição: NFC-e já está cancelada na base de dados da SEFAZ";
            x.situacao = "CANCELADA", x.cstat = "135", x.nprotcanc = ProtocoloSefaz(chave, '9');
            x.dtCanc = "17/12/2026 11:00:00";
            return x.nprotcanc + e->d + "135" + e->d + "Evento registrado e vinculado a NFC-e";
        }
        if (operacao == "inutiliza")
            return e->inutilizacao;
        if (operacao == "email")
            return "OK,Email enviado";
        if (operacao == "imprime") {
            // Only url=1 asks for a link and needs a known document; other prints answer "OK"
            // without looking one up.
            if (Campo(p, "url") != "1")
                return "OK";
            const std::string chave = Campo(p, "chavenota");
            if (!e->docs.count(chave))
                return e->Excecao("EspdManNFCeException", "Documento " + chave + " não encontrado");
            return "http://127.0.0.1:" + std::to_string(manager.Porta()) + "/ManagerAPIWeb/nfce/pdf?ChaveNota=" +
                   platform::net::UrlEncode(chave);
        }
        if (operacao == "pdf")
            return PdfDeTeste("nfce " + Campo(p, "ChaveNota"));
        return e->Excecao("EspdManAPIWebException", "Operação desconhecida: " + r.caminho);
    });
    manager.ArquivoSemConta("/ManagerAPIWeb/nfce/pdf");
}

void FakeManagerNFCe::RoteiroEnvio(const std::string& chave, DesfechoNFCe desfecho)
{
    std::lock_guard lock(estado_->mutex);
    // Set it before the send. Ilegivel is read from here by the consult as well.
    estado_->envio[chave] = desfecho;
}

void FakeManagerNFCe::RoteiroResolve(const std::string& chave, DesfechoNFCe desfecho)
{
    std::lock_guard lock(estado_->mutex);
    estado_->resolve[chave] = desfecho;
}

void FakeManagerNFCe::Registra(const std::string& chave, const std::string& situacao, const std::string& tx2)
{
    std::lock_guard lock(estado_->mutex);
    auto& x = estado_->docs[chave];
    // The coupon must be in place before Autoriza runs, or no authorised XML is built. A refused
    // field is not caught here and reaches the test as an exception. The text is not kept as lote,
    // so the document names no e-mail recipient.
    if (!tx2.empty()) {
        x.cupom = LeTX2(tx2);
        x.nfce = NFCeAssinada(x.cupom);
    }
    if (situacao == "AUTORIZADA")
        estado_->Autoriza(chave, x);
    // Other situations get only this word, apart from the cancellation data below; a new REJEITADA
    // entry has no status code or protocol.
    x.situacao = situacao;
    if (situacao == "CANCELADA")
        x.cstat = "135", x.dtCanc = "16/12/2026 18:00:00", x.nprotcanc = ProtocoloSefaz(chave, '9');
}

void FakeManagerNFCe::RespostaInutilizacao(const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex);
    estado_->inutilizacao = resposta;
}

void FakeManagerNFCe::RoteiroCancelamento(const std::string& chave, bool aceita)
{
    std::lock_guard lock(estado_->mutex);
    estado_->cancelamento[chave] = aceita;
}

std::string FakeManagerNFCe::Situacao(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex);
    const auto x = estado_->docs.find(chave);
    // Empty for both an unknown and a discarded key; Descartada tells them apart.
    return x == estado_->docs.end() || x->second.descartada ? std::string() : x->second.situacao;
}

std::string FakeManagerNFCe::Lote(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex);
    const auto x = estado_->docs.find(chave);
    return x == estado_->docs.end() ? std::string() : x->second.lote;
}

bool FakeManagerNFCe::Descartada(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex);
    const auto x = estado_->docs.find(chave);
    return x != estado_->docs.end() && x->second.descartada;
}

struct FakeSAT::Estado {
    std::mutex mutex;
    std::string d;
    // One outcome for the whole terminal, not per coupon, in force until Roteiro changes it.
    DesfechoSAT desfecho = DesfechoSAT::Autorizado;
    std::string tx2;
    std::map<std::string, std::pair<std::string, std::string>> cupons;  // integration id: key, status
    // A copy of the manager's port, so the handler can build links while holding nothing but this
    // state.
    int porta = 0;
    std::vector<std::string> pdfs;
};

FakeSAT::FakeSAT(ContaManager conta) : manager_(conta), estado_(std::make_shared<Estado>())
{
    estado_->d = conta.delimitador;
    estado_->porta = manager_.Porta();
    std::weak_ptr<Estado> fraco = estado_;
    manager_.Rota("/ManagerAPIWeb/nfce/", [fraco](const RequisicaoManager& r) -> std::string {
        const auto e = fraco.lock();
        if (!e)
            return {};
        std::lock_guard lock(e->mutex);
        const std::string& d = e->d;
        // Send and cancel read their posted text whole from the name of the first parameter; the
        // other operations use named parameters.
        const std::string corpo = r.parametros.empty() ? std::string() : r.parametros.begin()->first;
        if (r.caminho == "/ManagerAPIWeb/nfce/envia") {
            // Kept before the outcome is looked at, so TX2() also shows a send that got the
            // undelimited answer.
            e->tx2 = corpo;
            // Uses "#" in place of the delimiter, and the coupon is not stored, so a later consult
            // does not find it through this send.
            if (e->desfecho == DesfechoSAT::SemDelimitador)
                return "000123#35261211222333000181590000000001#06000#Emitido";
            const std::string id = ValorLinha(corpo, "IdIntegracao");
            // Zeros pad the id to 13 characters: "42" ends the key in eleven zeros and "42". The
            // min keeps the unsigned subtraction from wrapping for a longer id, which is appended
            // whole.
            const std::string chave = "CFe3526121122233300018159000000" + std::string(13 - std::min<std::size_t>(13, id.size()), '0') + id;
            // Sending an id again overwrites its entry and puts a cancelled coupon back to
            // "06000".
            e->cupons[id] = {chave, "06000"};
            return "000123" + d + chave + d + "06000" + d + "Emitido com sucesso";
        }
        if (r.caminho == "/ManagerAPIWeb/nfce/consultaoffline") {
            const std::string filtro = Campo(r.parametros, "filtro");
            // The id is everything behind the first "="; without one, npos + 1 is 0 and the whole
            // filter is taken as the id.
            const std::string id = filtro.substr(filtro.find('=') + 1);
            const auto c = e->cupons.find(id);
            if (e->desfecho == DesfechoSAT::NaoEncontrado || c == e->cupons.end())
                return "Nenhum registro foi encontrado";
            // The "x" fields only hold places: key first, status third, date fifth, time sixth.
            return c->second.first + d + "x" + d + c->second.second + d + "x" + d + "2026-12-17" + d + "103000" + d +
                   "4321" + d + "x" + d + "x" + d + "Situação do CF-e";
        }
        if (r.caminho == "/ManagerAPIWeb/nfce/cancela") {
            if (e->desfecho == DesfechoSAT::CancelamentoRecusado)
                return "000124" + d + "07098" + d + "Cancelamento fora do prazo";
            // The coupon is found by its key, as the map is ordered by integration id. A later
            // consult then gives "07000" as status. The answer is the same when no coupon matches.
            for (auto& [id, c] : e->cupons)
                if (corpo == "chavenota=" + c.first)
                    c.second = "07000";
            return "000124" + d + "07000" + d + "Cancelamento realizado";
        }
        // The terminal's manager names its PDF by its host name, not by the address it was reached at.
        if (r.caminho == "/ManagerAPIWeb/nfce/imprime")
            return Campo(r.parametros, "Url") == "1"
                       ? "http://localhost:" + std::to_string(e->porta) + "/ManagerAPIWeb/nfce/pdf?ChaveNota=" +
                             platform::net::UrlEncode(Campo(r.parametros, "ChaveNota"))
                       : "OK";
        if (r.caminho == "/ManagerAPIWeb/nfce/pdf") {
            // Recorded in the order of the downloads, repeats included, for PdfsBaixados.
            e->pdfs.push_back(Campo(r.parametros, "ChaveNota"));
            return PdfDeTeste("CF-e " + e->pdfs.back());
        }
        return "EXCEPTION" + d + "EspdManAPIWebException" + d + "Operação desconhecida: " + r.caminho;
    });
    manager_.ArquivoSemConta("/ManagerAPIWeb/nfce/pdf");
}

int FakeSAT::Porta() const { return manager_.Porta(); }

std::vector<std::string> FakeSAT::PdfsBaixados() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->pdfs;
}

void FakeSAT::Roteiro(DesfechoSAT desfecho)
{
    std::lock_guard lock(estado_->mutex);
    // Each special outcome touches one operation: SemDelimitador the send, NaoEncontrado the
    // consult, CancelamentoRecusado the cancellation.
    estado_->desfecho = desfecho;
}

std::string FakeSAT::TX2() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->tx2;
}

void FakeSAT::Registra(const std::string& idIntegracao, const std::string& chave)
{
    std::lock_guard lock(estado_->mutex);
    // Makes the coupon known to the consult without a send, under the key exactly as given; an
    // existing entry of that id is replaced.
    estado_->cupons[idIntegracao] = {chave, "06000"};
}

}
