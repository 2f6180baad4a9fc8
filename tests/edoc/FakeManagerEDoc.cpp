/*
 * Plays the manager's HTTP service on 127.0.0.1. Each request ends in Impl::Trata, which gathers
 * the parameters, checks the account, records the request and chooses the operation by path. A lot
 * sent is split into notes, their XML is built, and each note is kept under its key for later
 * queries, resolution, cancellation or discard. Tests script outcomes by key before the call that
 * needs them. The state shared between the tests and the server's threads is guarded by one mutex,
 * which is released during delays and while a registered route runs.
 */
#include "tests/edoc/FakeManagerEDoc.h"

#include "tests/edoc/LeiauteNFe.h"

#include "platform/net/Base64.h"
#include "platform/net/Url.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace edoc::testing {

namespace {

// What is held for one access key. The text is kept raw in tx2 and parsed in nota, with nfe built
// from it; xml is filled when the note is authorised and survives a cancellation. A record made by
// RegistraEPEC has no text and no nfe, so authorising it leaves xml empty.
struct Documento {
    std::string situacao;
    std::string cstat;
    std::string motivo;
    std::string protocolo;
    std::string dtAutorizacao;
    std::string nnf;
    std::string serie;
    std::string dtCancelamento;
    std::string nprotcanc;
    std::string xml;
    std::string tx2;
    XmlGerado nfe;  // the signed NF-e built from the text
    BlocoTX2 nota;
    long long lote = 0;
};

// Counts days of 86,400 seconds from now and writes local time, so across a clock change the hour
// may differ from the present one.
std::string DaquiA(int dias)
{
    const std::time_t t = std::time(nullptr) + dias * 86'400;
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &tm);
    return texto;
}

std::string Agora()
{
    return DaquiA(0);
}


// Takes both CRLF and plain LF endings. A line break at the end of the text adds no empty line.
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

// The name must start the line and be followed at once by "=", so "serie" does not find
// "serie_B07". The first match wins, case matters here, and an absent field looks the same as an
// empty one.
std::string Valor(const std::vector<std::string>& linhas, const std::string& campo)
{
    for (const auto& l : linhas)
        if (l.rfind(campo + "=", 0) == 0)
            return l.substr(campo.size() + 1);
    return {};
}

// "ManagerAPIWeb=cnpj=..&grupo=..&usuario=..&senha=..;" as the server hands it over (its values
// already decoded, so each one ends where the next name begins and the password at the last ";").
std::map<std::string, std::string> Cookie(const std::string& cabecalho)
{
    std::map<std::string, std::string> campos;
    const char* nomes[] = {"ManagerAPIWeb=cnpj=", "&grupo=", "&usuario=", "&senha="};
    std::size_t inicio = cabecalho.find(nomes[0]);
    // Each name is searched from the end of the one before, so the four must come in this order;
    // the loop stops at the first one missing and the later fields stay absent.
    for (int i = 0; i < 4 && inicio != std::string::npos; ++i) {
        const std::size_t valor = inicio + std::string(nomes[i]).size();
        // The password ends at the last ";" and may therefore hold "&", "=" or ";" itself, as
        // "Senha&Manager=1" does. Without a ";" it runs to the end of the header.
        const std::size_t fim = i < 3 ? cabecalho.find(nomes[i + 1], valor) : cabecalho.rfind(';');
        // Cuts the 14 characters of "ManagerAPIWeb=" from the first name and the "&" from the
        // others; the next line drops the closing "=", leaving "cnpj", "grupo", "usuario" and
        // "senha".
        const std::string nome = std::string(nomes[i]).substr(i == 0 ? 14 : 1);
        campos[nome.substr(0, nome.size() - 1)] =
            cabecalho.substr(valor, fim == std::string::npos ? fim : fim - valor);
        inicio = fim;
    }
    return campos;
}

}

// The state behind the public methods. Its helpers other than Espera expect the caller to hold the
// mutex; Espera takes it itself.
struct FakeManagerEDoc::Impl {
    ContaManager conta;
    httplib::Server server;
    std::thread thread;
    int porta = 0;
    mutable std::mutex mutex;
    std::condition_variable parando;
    // Set once, by the destructor, to cut short any delay still being waited out.
    bool parado = false;
    // Outcomes by access key for sending and for resolving; a key without an entry is authorised.
    std::map<std::string, Desfecho> envio, resolve;
    std::map<std::string, bool> cancelamento;
    std::map<std::string, Documento> documentos;
    // Keeps a key even after its document is discarded, so a reader must check that the document
    // still exists.
    std::vector<std::string> ordem;  // keys in the order they arrived
    std::vector<RequisicaoManager> requisicoes;
    bool numeracaoAutomatica = false;
    std::string modo = "Normal";
    // This answer and the configuration one below replace the built-in text when not empty.
    std::string respostaStatus;
    std::string respostaConfiguracao;
    std::string modoNFCe;
    bool foraDoAr = false;
    std::string enderecoXMLNFSe;
    // Optional rather than plain text, so that an empty answer can be scripted too and told apart
    // from no script.
    std::optional<std::string> vencimento;
    // Longer than the read timeout of 1500 ms that EDocFixture writes in its settings.
    std::chrono::milliseconds demora{3000};
    std::vector<std::pair<std::string, Tratador>> rotas;
    std::vector<std::string> arquivos;  // prefixes of the routes served without the account
    std::map<std::string, RespostaConsCad> cadastros;  // by CNPJ + "/" + UF

    std::string D() const { return conta.delimitador; }
    // The route of the longest prefix the path starts with.
    std::vector<std::pair<std::string, Tratador>>::iterator RotaDe(const std::string& p)
    {
        // The strict comparison of lengths keeps the route registered first among equal prefixes.
        // With "/a" and "/a/b" registered, "/a/b/c" goes to "/a/b"; no match gives the end
        // iterator.
        auto melhor = rotas.end();
        for (auto r = rotas.begin(); r != rotas.end(); ++r)
            if (p.rfind(r->first, 0) == 0 && (melhor == rotas.end() || r->first.size() > melhor->first.size()))
                melhor = r;
        return melhor;
    }
    // The manager's form for a failure. It goes out with HTTP status 200, so a client has to
    // recognise it by the leading word: with "," as delimiter,
    // "EXCEPTION,EspdManNFeException,text".
    std::string Excecao(const std::string& nome, const std::string& texto) const
    {
        return "EXCEPTION" + D() + nome + D() + texto;
    }

    // The caller must have released the mutex, which is locked again here. The wait ends early
    // when the destructor sets parado, so closing does not last a whole delay.
    void Espera()
    {
        std::unique_lock lock(mutex);
        parando.wait_for(lock, demora, [this] { return parado; });
    }

    // Announces a body of 16 bytes and then declines to supply it, so the client gets the headers
    // and loses the connection before the content.
    static void Cai(httplib::Response& res)
    {
        res.set_content_provider(16, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
    }

    // The value of one column of a query. An unknown name gives an empty value instead of an
    // error, so the row keeps as many columns as were asked for.
    std::string Campo(const std::string& chave, const Documento& d, const std::string& nome) const
    {
        if (nome == "nprotenvio") return d.protocolo;
        if (nome == "chave") return chave;
        if (nome == "cstat") return d.cstat;
        if (nome == "xmotivo" || nome == "motivo") return d.motivo;
        if (nome == "situacao") return d.situacao;
        if (nome == "envemail" || nome == "email") {
            // An authorised note whose text names a recipient has been mailed to it.
            const std::string email =
                d.situacao == "AUTORIZADA" ? Valor(Linhas(d.tx2), "EmailDestinatario") : std::string();
            return nome == "email" ? email : email.empty() ? "N" : "Sim";
        }
        if (nome == "dtCancelamento") return d.dtCancelamento;
        if (nome == "dtAutorizacao") return d.dtAutorizacao;
        if (nome == "nnf" || nome == "numero") return d.nnf;
        if (nome == "serie") return d.serie;
        if (nome == "nprotcanc") return d.nprotcanc;
        if (nome == "xmldestinatario") return d.xml.empty() ? std::string() : "<![CDATA[" + d.xml + "]]>";
        // Built on demand from the key, so there is a cancellation XML just while the situation is
        // CANCELADA.
        if (nome == "xmlcancdestinatario")
            return d.situacao == "CANCELADA" ? "<![CDATA[<procCancNFe><chNFe>" + chave + "</chNFe></procCancNFe>]]>" : "";
        return {};
    }

    // Writes the columns in the order the client names them: "situacao,cstat" for an authorised
    // note gives "AUTORIZADA", the delimiter and "100".
    std::string Linha(const std::string& chave, const Documento& d, const std::string& campos) const
    {
        std::string linha;
        std::stringstream in(campos);
        bool primeiro = true;
        for (std::string nome; std::getline(in, nome, ',');) {
            linha += (primeiro ? "" : D()) + Campo(chave, d, nome);
            primeiro = false;
        }
        return linha;
    }

    // Shared by sending and resolving, so both leave a note in the same state. The protocol must
    // be set before the XML, which includes it.
    void Autoriza(const std::string& chave, Documento& d)
    {
        d.situacao = "AUTORIZADA";
        d.cstat = "100";
        d.motivo = "Autorizado o uso da NF-e";
        d.protocolo = ProtocoloSefaz(chave, '1');
        d.dtAutorizacao = Agora();
        d.xml = d.nfe.xml.empty() ? std::string() : ProcNFe(d.nfe, d.nota, {DataHoraRecebimento(), d.protocolo});
    }

    void Aplica(const std::string& chave, Documento& d, Desfecho desfecho, bool ignorarModo)
    {
        // Cleared first so that a note sent again and not authorised this time does not go on
        // offering the XML of its earlier authorisation.
        d.xml.clear();
        switch (desfecho) {
        case Desfecho::Rejeitada:
            d.situacao = "REJEITADA", d.cstat = "225", d.motivo = "Rejeição: Falha no Schema XML da NFe";
            break;
        case Desfecho::Denegada:
            d.situacao = "DENEGADA", d.cstat = "302", d.motivo = "Uso Denegado: Irregularidade fiscal do destinatário";
            break;
        case Desfecho::Duplicidade:
            // Reported as authorised but with code 204 and no XML; resolving the note afterwards
            // gives it code 100, a protocol and its XML.
            d.situacao = "AUTORIZADA", d.cstat = "204", d.motivo = "Rejeição: Duplicidade de NF-e";
            break;
        case Desfecho::EPEC:
            // A lot that asks to ignore the mode is authorised normally; otherwise the note stays
            // RECEBIDA with code 124 until something resolves it.
            if (ignorarModo)
                Autoriza(chave, d);
            else
                d.situacao = "RECEBIDA", d.cstat = "124", d.motivo = "Evento EPEC recebido pelo Sistema de Registro";
            break;
        case Desfecho::Pendente:
            // The lot is accepted but the note has no result yet, hence the empty code. Resolve
            // can authorise it later.
            d.situacao = "ENVIADA", d.cstat.clear(), d.motivo = "Lote recebido com sucesso";
            break;
        default:
            // Demora ends here as well: the note is authorised, and it is the answer that Trata
            // holds back.
            Autoriza(chave, d);
        }
    }

    // Handles a lot in stages: split it into notes, look for an outcome that concerns the whole
    // lot, build every XML, and then store the documents. Nothing is stored before the last stage,
    // so a lot that fails earlier leaves the documents as they were.
    std::string Envia(const std::string& lote, bool& cair)
    {
        const auto linhas = Linhas(lote);
        // The "0" in front lets a missing number read as 0 where an empty text would make stoll
        // throw; "57" becomes "057" and is still 57.
        const long long numero = std::stoll("0" + Valor(linhas, "NumLote"));
        const bool ignorarModo = Valor(linhas, "ignorarmodo") == "true";
        std::vector<std::pair<std::string, std::string>> notas;  // key, TX2
        std::string atual;
        for (const auto& l : linhas) {
            // A note runs from a line that is exactly INCLUIR to one that is exactly SALVAR. Inner
            // blocks have longer markers, so their lines stay in the note, and whatever came
            // before INCLUIR is dropped.
            if (l == "INCLUIR")
                atual.clear();
            atual += l + "\r\n";
            if (l == "SALVAR") {
                const std::vector<std::string> doc = Linhas(atual);
                const std::string id = Valor(doc, "ID_A03");
                // The field holds three characters ahead of the 44-digit key, as in "NFe" plus the
                // key; a value of three characters or fewer is taken whole.
                notas.emplace_back(id.size() > 3 ? id.substr(3) : id, atual);
            }
        }
        Desfecho geral = Desfecho::Autorizada;
        for (const auto& [chave, tx2] : notas) {
            const auto roteiro = envio.find(chave);
            const Desfecho d = roteiro == envio.end() ? Desfecho::Autorizada : roteiro->second;
            // These three concern the lot and not one note: a single note scripted so decides for
            // all the others, and the last one found wins.
            if (d == Desfecho::Excecao || d == Desfecho::QuedaConexao || d == Desfecho::Demora)
                geral = d;
        }
        if (geral == Desfecho::Excecao)
            return Excecao("EspdManNFeException", "Falha ao processar o lote " + std::to_string(numero));
        if (geral == Desfecho::QuedaConexao) {
            // Tells Trata to break the connection instead of answering; none of the lot's notes
            // has been stored.
            cair = true;
            return {};
        }
        // The manager builds and checks every note's XML before the lot goes to SEFAZ.
        std::vector<std::pair<BlocoTX2, XmlGerado>> construidas;
        for (const auto& [chave, tx2] : notas) {
            BlocoTX2 nota = LeTX2(tx2);
            try {
                // The block is moved into the list after this call has succeeded, so when a field
                // is refused the handler below can still read the note's number from it.
                XmlGerado nfe = NFeAssinada(nota);
                construidas.emplace_back(std::move(nota), std::move(nfe));
            } catch (const CampoRecusado& e) {
                return Excecao("EspdManNFeException", "Nota " + nota.Valor("nNF_B08") + ": " + e.what());
            }
        }
        // The previous loop added one entry per note in the same order, so index i refers to the
        // same note in both lists.
        for (std::size_t i = 0; i < notas.size(); ++i) {
            const auto& [chave, tx2] = notas[i];
            // A note sent again keeps its place in the order of arrival and has its record
            // updated.
            if (!documentos.count(chave))
                ordem.push_back(chave);
            Documento& d = documentos[chave];
            d.tx2 = tx2;
            d.lote = numero;
            const std::vector<std::string> doc = Linhas(tx2);
            d.nnf = Valor(doc, "nNF_B08");
            d.serie = Valor(doc, "serie_B07");
            d.nota = std::move(construidas[i].first);
            d.nfe = std::move(construidas[i].second);
            const auto roteiro = envio.find(chave);
            // Must follow the assignments of nota and nfe, because authorising builds the final
            // XML from them.
            Aplica(chave, d, roteiro == envio.end() ? Desfecho::Autorizada : roteiro->second, ignorarModo);
        }
        return "OK" + D() + std::to_string(numero);
    }

    using Parametros = std::map<std::string, std::string>;
    static std::string Campo(const Parametros& p, const std::string& nome)
    {
        const auto v = p.find(nome);
        return v == p.end() ? std::string() : v->second;
    }

    // Answers one line per document found. A lot lists its notes in the order of arrival and a key
    // gives at most one line; an unknown filter, lot or key gives an empty text, not an exception.
    std::string Consulta(const Parametros& req)
    {
        const std::string filtro = Campo(req, "Filtro");
        const std::string campos = Campo(req, "Campos");
        std::string resposta;
        if (filtro.rfind("lote=", 0) == 0) {
            const long long lote = std::stoll("0" + filtro.substr(5));
            for (const auto& chave : ordem) {
                const auto d = documentos.find(chave);
                // Checks for the end first because a discarded note is still listed in the order
                // of arrival.
                if (d != documentos.end() && d->second.lote == lote)
                    resposta += Linha(chave, d->second, campos) + "\r\n";
            }
        } else if (filtro.rfind("chave=", 0) == 0) {
            const auto d = documentos.find(filtro.substr(6));
            if (d != documentos.end())
                resposta = Linha(d->first, d->second, campos) + "\r\n";
        }
        return resposta;
    }

    // Authorises the document unless the script says Excecao or Demora; the other outcomes
    // scripted for resolving also end in authorisation. The caller's lock is passed in so that it
    // can be released during a delay.
    std::string Resolve(const std::string& chave, std::unique_lock<std::mutex>& lock)
    {
        const auto d = documentos.find(chave);
        if (d == documentos.end())
            return Excecao("EspdManNFeHandleNotFoundException", "Documento não encontrado no Manager");
        const auto roteiro = resolve.find(chave);
        const Desfecho desfecho = roteiro == resolve.end() ? Desfecho::Autorizada : roteiro->second;
        if (desfecho == Desfecho::Excecao)
            return Excecao("EspdManNFeException", "Falha ao resolver o documento");
        if (desfecho == Desfecho::Demora) {
            // Espera locks the same mutex, so it has to be free here. The document may be
            // discarded meanwhile, which is why the iterator is not used after the wait; the plain
            // "OK" leaves the document unchanged.
            lock.unlock();
            Espera();
            lock.lock();
            return "OK";
        }
        Autoriza(chave, d->second);
        return "OK" + D() + d->second.cstat + D() + d->second.motivo;
    }

    // Accepts a cancellation for an authorised note and refuses it for any other, so cancelling
    // the same note twice gives an exception the second time.
    std::string Cancela(const Parametros& req)
    {
        const std::string chave = Campo(req, "ChaveNota");
        const auto d = documentos.find(chave);
        if (d == documentos.end() || d->second.situacao != "AUTORIZADA")
            return Excecao("EspdManNFeException", "Documento não autorizado");
        const auto roteiro = cancelamento.find(chave);
        // A refusal by SEFAZ still begins with "OK", since the manager did its part; the code 501
        // is what tells it apart, and the note stays authorised.
        if (roteiro != cancelamento.end() && !roteiro->second)
            return "OK" + D() + "501" + D() + "Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação";
        d->second.situacao = "CANCELADA";
        d->second.cstat = "135";
        d->second.motivo = "Evento registrado e vinculado a NF-e";
        // The digit '2' in place of the '1' used on authorisation keeps the two protocols of one
        // key apart.
        d->second.nprotcanc = ProtocoloSefaz(chave, '2');
        d->second.dtCancelamento = Agora();
        return "OK" + D() + "135" + D() + "Cancelamento homologado: " + Campo(req, "Justificativa");
    }

    // The query string and the form body read here: a value may hold "=" ("Filtro=lote=3"), and a
    // lot of 50 notes is far above the server's own limit for form bodies.
    static std::string Maiusculas(std::string texto)
    {
        // The cast matters because toupper is undefined for negative values, which the bytes of
        // accented letters can be where char is signed.
        for (char& c : texto)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return texto;
    }

    // The registry query: the account in Basic authentication and the group and CNPJ in headers.
    void ConsultaCadastro(const httplib::Request& pedido, httplib::Response& res, RequisicaoManager& r,
                          std::unique_lock<std::mutex>& lock)
    {
        const std::string basic = "Basic ";
        const std::string autorizacao = pedido.get_header_value("Authorization");
        std::string usuario, senha;
        if (autorizacao.rfind(basic, 0) == 0) {
            const std::string par = platform::net::Base64Decode(autorizacao.substr(basic.size()));
            // Splits at the first colon, so the password may contain others. Without a colon the
            // whole text is the user and the password is empty.
            const auto separador = par.find(':');
            usuario = par.substr(0, separador);
            senha = separador == std::string::npos ? std::string() : par.substr(separador + 1);
        }
        // Replaces what Trata read from the cookie, so the recorded request shows the account this
        // operation really used.
        r.usuario = usuario;
        r.grupo = pedido.get_header_value("grupo");
        r.cnpj = pedido.get_header_value("cnpj");
        // The header "encode: true" is part of the check: without it even the right account is
        // refused.
        r.contaValida = usuario == conta.usuario && senha == conta.senha && r.grupo == conta.grupo &&
                        pedido.get_header_value("encode") == "true";
        // Recorded before any of the returns, so calls refused or made while the service is down
        // are counted too.
        requisicoes.push_back(r);
        if (foraDoAr) {
            res.status = 503;
            res.set_content("Serviço indisponível", "text/plain; charset=utf-8");
            return;
        }
        if (!r.contaValida) {
            res.set_content(Excecao("EspdManAPIWebException", "Usuário ou senha inválidos"), "text/plain; charset=utf-8");
            return;
        }
        const std::string uf = Campo(r.parametros, "UF");
        // Looked up as CNPJ, "/" and state, the form CadastroSefaz stores. A pair not registered
        // answers with an exception text under status 200.
        const auto achada = cadastros.find(Campo(r.parametros, "CNPJConsCad") + "/" + uf);
        const RespostaConsCad resposta =
            achada != cadastros.end()
                ? achada->second
                : RespostaConsCad{200, Excecao("EspdManNFeException", "Serviço de consulta cadastro indisponível na UF " + uf)};
        // Waits on the lock already held, which the condition variable releases meanwhile; Espera
        // would try to lock the mutex a second time. The answer is a copy, so a registry changed
        // during the wait does not affect it.
        if (resposta.demora.count() > 0)
            parando.wait_for(lock, resposta.demora, [this] { return parado; });
        res.status = resposta.status;
        res.set_content(resposta.corpo, "text/xml; charset=utf-8");
    }

    // The single entry point for GET and POST. The order of the branches matters: being out of
    // service comes first, then the account, then the built-in operations, and registered routes
    // last.
    void Trata(const httplib::Request& pedido, httplib::Response& res, const std::string& corpo)
    {
        // A unique_lock because some operations must release the mutex for a while and take it
        // back.
        std::unique_lock lock(mutex);
        RequisicaoManager r;
        r.metodo = pedido.method;
        r.caminho = pedido.path;
        r.corpo = corpo;
        for (const auto& [nome, valor] : pedido.headers)
            r.cabecalhos[nome] = valor;
        const auto interrogacao = pedido.target.find('?');
        const std::string consulta = interrogacao == std::string::npos ? std::string() : pedido.target.substr(interrogacao + 1);
        // The query string and the body are read as one list. The body comes last, so its value
        // replaces one of the same name in the query.
        std::stringstream in(consulta + "&" + corpo);
        for (std::string par; std::getline(in, par, '&');) {
            if (par.empty())
                continue;
            // Pairs are separated before decoding, so an encoded "&" (%26) remains inside its
            // value, and just the first "=" divides name from value.
            const auto igual = par.find('=');
            r.parametros[platform::net::UrlDecode(par.substr(0, igual))] =
                igual == std::string::npos ? std::string() : platform::net::UrlDecode(par.substr(igual + 1));
        }
        const Parametros& req = r.parametros;
        const auto cookie = Cookie(pedido.get_header_value("Cookie"));
        const auto campo = [&cookie](const char* nome) {
            const auto c = cookie.find(nome);
            return c == cookie.end() ? std::string() : c->second;
        };
        r.cnpj = campo("cnpj");
        r.grupo = campo("grupo");
        r.usuario = campo("usuario");
        // The CNPJ is recorded but does not take part in the check.
        r.contaValida = r.grupo == conta.grupo && r.usuario == conta.usuario && campo("senha") == conta.senha;
        // Leaves before the request is recorded here, because this operation reads its account
        // from other headers and records the request itself.
        if (pedido.path == "/ManagerAPIWeb/nfe/conscad") {
            ConsultaCadastro(pedido, res, r, lock);
            return;
        }
        requisicoes.push_back(r);
        std::string resposta;
        bool cair = false;
        const std::string& p = pedido.path;
        if (foraDoAr) {
            res.status = 503;
            resposta = "Serviço indisponível";
        } else if (!r.contaValida && std::none_of(arquivos.begin(), arquivos.end(), [&p](const std::string& a) {
                       return p.rfind(a, 0) == 0;
                   })) {
            resposta = Excecao("EspdManAPIWebException", "Usuário ou senha inválidos");
        } else if (p == "/ManagerAPIWeb/nfe/envia") {
            // Looks for the scripted keys in the raw text of the lot, since Envia does not report
            // which notes it held.
            const bool demorar = [&] {
                for (const auto& [chave, d] : envio)
                    if (d == Desfecho::Demora && Campo(req, "arquivo").find(chave) != std::string::npos)
                        return true;
                return false;
            }();
            resposta = Envia(Campo(req, "arquivo"), cair);
            // The delay comes after the lot has been processed, so a client that gives up waiting
            // leaves its notes stored and authorised, and can find them by a query.
            if (demorar) {
                lock.unlock();
                Espera();
                lock.lock();
            }
        } else if (p == "/ManagerAPIWeb/nfe/consulta") {
            resposta = Consulta(req);
        } else if (p == "/ManagerAPIWeb/nfe/resolve") {
            resposta = Resolve(Campo(req, "chaveNota"), lock);
        } else if (p == "/ManagerAPIWeb/nfe/descarta") {
            const auto d = documentos.find(Campo(req, "chaveNota"));
            resposta = d == documentos.end() ? Excecao("EspdManNFeHandleNotFoundException", "Documento não encontrado")
                                             : "OK";
            // Erased after the answer has been chosen, since that choice compares the same
            // iterator.
            if (d != documentos.end())
                documentos.erase(d);
        } else if (p == "/ManagerAPIWeb/nfe/cancela") {
            resposta = Cancela(req);
        } else if (p == "/ManagerAPIWeb/nfe/xml") {
            const auto d = documentos.find(Campo(req, "ChaveNota"));
            resposta = d == documentos.end() || d->second.xml.empty()
                           ? Excecao("EspdManNFeHandleNotFoundException", "XML não encontrado")
                           : d->second.xml;
        } else if (req.count("GETVENCIMENTOCERTIFICADO")) {
            // This query is recognised by its parameter and not by its path. The group must be the
            // account's and a CNPJ must be given; with no scripted date, the certificate expires
            // 365 days from now.
            resposta = Campo(req, "Grupo") != conta.grupo || Campo(req, "CNPJ").empty()
                           ? Excecao("EspdManCertificadoException", "Certificado não cadastrado")
                           : vencimento.value_or(DaquiA(365));
        } else if (p == "/ManagerAPIWeb/nfce/modo" && req.count("modo")) {
            // NFC-e sends "modo" and NF-e "Modo", and parameter names keep their case. Without the
            // parameter the same paths fall through to the configuration answer further down,
            // which must therefore stay after both of these branches.
            modoNFCe = Campo(req, "modo");
            resposta = "OK" + D() + " Modo alterado para " + modoNFCe;
        } else if (p == "/ManagerAPIWeb/nfse/exportaxml") {
            // Answers with an address and not the XML. The port comes from the connection itself,
            // so by default the address leads back to this server, where the file branch serves
            // it.
            const auto campos = CamposDaLista(corpo);
            const auto numero = campos.find("NInicial");
            resposta = !enderecoXMLNFSe.empty() ? enderecoXMLNFSe
                                                : "http://127.0.0.1:" + std::to_string(pedido.local_port) +
                                                      "/ManagerAPIWeb/nfse/arquivo?numero=" +
                                                      (numero == campos.end() ? std::string() : numero->second);
        } else if (p == "/ManagerAPIWeb/nfse/arquivo") {
            resposta = "<CompNfse><Numero>" + Campo(req, "numero") + "</Numero></CompNfse>";
        } else if (p == "/ManagerAPIWeb/nfe/status" || p == "/ManagerAPIWeb/nfce/status") {
            resposta = !respostaStatus.empty() ? respostaStatus
                                               : "AMBIENTE=2 - Homologação|\r\nMODOATUAL=" + modo +
                                                     "|\r\nSCAN=107 Serviço SVC em Operação|\r\nNORMAL=107 Serviço em "
                                                     "Operação|\r\n[Estatística]\r\nEnviadas=0";
        } else if (p == "/ManagerAPIWeb/nfe/modo" && req.count("Modo")) {
            modo = Campo(req, "Modo");
            resposta = "OK" + D() + " Modo alterado para " + modo;
        } else if (p == "/ManagerAPIWeb/nfe/modo" || p == "/ManagerAPIWeb/nfce/modo") {
            // Reached when no mode is being set: reports the numbering and the mode last set for
            // NF-e, in capitals, for both kinds of document.
            resposta = !respostaConfiguracao.empty()
                           ? respostaConfiguracao
                           : std::string("NumeroAutomatico=") + (numeracaoAutomatica ? "1" : "0") +
                                 "\r\nModoOperacao=" + Maiusculas(modo);
        } else if (p == "/ManagerAPIWeb/nfe/email") {
            resposta = "OK,Email enviado";
        } else if (const auto rota = RotaDe(p); rota != rotas.end()) {
            // A route keeps its own state and may ask the manager for the documents it holds.
            const Tratador tratador = rota->second;
            // The handler was copied first because, once the lock is free, another route may be
            // registered and the iterator would no longer be valid. Holding the lock here would
            // block a handler that calls the manager's public methods.
            lock.unlock();
            resposta = tratador(r);
            lock.lock();
        } else {
            res.status = 404;
            resposta = "Operação desconhecida: " + p;
        }
        // A broken connection replaces the answer altogether, whatever text was prepared.
        if (cair)
            Cai(res);
        else
            res.set_content(resposta, "text/plain; charset=utf-8");
    }
};

// Binds the port before starting the thread, so Porta is known at once and a failed bind throws
// with no thread to join.
FakeManagerEDoc::FakeManagerEDoc(ContaManager conta, int porta) : impl_(std::make_unique<Impl>())
{
    impl_->conta = std::move(conta);
    impl_->arquivos.push_back("/ManagerAPIWeb/nfse/arquivo");
    impl_->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->Trata(req, res, {}); });
    impl_->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& leitor) {
        std::string corpo;
        // The body arrives in pieces; returning true asks for the next one.
        leitor([&corpo](const char* dados, size_t tamanho) {
            corpo.append(dados, tamanho);
            return true;
        });
        impl_->Trata(req, res, corpo);
    });
    // Idle connections are let go after a second, so they do not hold back the server's stop for
    // long.
    impl_->server.set_keep_alive_timeout(1);
    // Port 0 takes any free port. A given port that cannot be bound becomes -1 and meets the same
    // check as a failure to find one.
    impl_->porta = porta == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                              : (impl_->server.bind_to_port("127.0.0.1", porta) ? porta : -1);
    if (impl_->porta <= 0)
        throw std::runtime_error("O manager de teste não conseguiu abrir uma porta em 127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // Returns once the server is accepting, so a first request, or an immediate destruction, does
    // not come before it is running.
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeManagerEDoc::~FakeManagerEDoc()
{
    {
        // Set under the mutex so that a waiting request cannot check the flag, miss the
        // notification and sleep on. The waits must be woken before the server stops, and the
        // thread joined before the state it uses is freed.
        std::lock_guard lock(impl_->mutex);
        impl_->parado = true;
    }
    impl_->parando.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

int FakeManagerEDoc::Porta() const { return impl_->porta; }

// The outcome is not used up: it applies to every later send of this key until another replaces
// it.
void FakeManagerEDoc::RoteiroEnvio(const std::string& chave, Desfecho desfecho)
{
    std::lock_guard lock(impl_->mutex);
    impl_->envio[chave] = desfecho;
}

void FakeManagerEDoc::RoteiroResolve(const std::string& chave, Desfecho desfecho)
{
    std::lock_guard lock(impl_->mutex);
    impl_->resolve[chave] = desfecho;
}

// With false, the cancellation is answered with code 501 and the note stays authorised; a key
// without a script is accepted.
void FakeManagerEDoc::RoteiroCancelamento(const std::string& chave, bool aceita)
{
    std::lock_guard lock(impl_->mutex);
    impl_->cancelamento[chave] = aceita;
}

void FakeManagerEDoc::NumeracaoAutomatica(bool ativa)
{
    std::lock_guard lock(impl_->mutex);
    impl_->numeracaoAutomatica = ativa;
}

// Applies to waits that begin after this call; one already running keeps its length.
void FakeManagerEDoc::Demora(std::chrono::milliseconds demora)
{
    std::lock_guard lock(impl_->mutex);
    impl_->demora = demora;
}

// Returns a copy, so the caller can go through it while new requests arrive.
std::vector<RequisicaoManager> FakeManagerEDoc::Requisicoes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requisicoes;
}

// Empty for a key never received and also for one that was discarded.
std::string FakeManagerEDoc::Situacao(const std::string& chave) const
{
    std::lock_guard lock(impl_->mutex);
    const auto d = impl_->documentos.find(chave);
    return d == impl_->documentos.end() ? std::string() : d->second.situacao;
}

// Answered exactly as given, without checking it as a date.
void FakeManagerEDoc::VencimentoCertificado(const std::string& vencimento)
{
    std::lock_guard lock(impl_->mutex);
    impl_->vencimento = vencimento;
}

void FakeManagerEDoc::RespostaStatus(const std::string& resposta)
{
    std::lock_guard lock(impl_->mutex);
    impl_->respostaStatus = resposta;
}

void FakeManagerEDoc::RespostaConfiguracao(const std::string& resposta)
{
    std::lock_guard lock(impl_->mutex);
    impl_->respostaConfiguracao = resposta;
}

void FakeManagerEDoc::ForaDoAr(bool fora)
{
    std::lock_guard lock(impl_->mutex);
    impl_->foraDoAr = fora;
}

// Creates or changes a record without a send. A new one has no text and belongs to lot 0;
// resolving it sets its code and protocol but yields no XML. The key joins the order of arrival
// just once.
void FakeManagerEDoc::RegistraEPEC(const std::string& chave)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->documentos.count(chave))
        impl_->ordem.push_back(chave);
    Documento& d = impl_->documentos[chave];
    d.situacao = "RECEBIDA", d.cstat = "124", d.motivo = "Evento EPEC recebido pelo Sistema de Registro";
}

std::string FakeManagerEDoc::ModoNFCe() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->modoNFCe;
}

void FakeManagerEDoc::EnderecoXMLNFSe(const std::string& endereco)
{
    std::lock_guard lock(impl_->mutex);
    impl_->enderecoXMLNFSe = endereco;
}

std::string FakeManagerEDoc::Modo() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->modo;
}

// The handler runs with the mutex free and receives a request already parsed and recorded. A
// prefix that covers a built-in operation does not replace it, since those are matched first.
void FakeManagerEDoc::Rota(const std::string& prefixo, Tratador tratador)
{
    std::lock_guard lock(impl_->mutex);
    impl_->rotas.emplace_back(prefixo, std::move(tratador));
}

// Paths with this prefix skip the account check but still answer 503 while the service is down.
void FakeManagerEDoc::ArquivoSemConta(const std::string& prefixo)
{
    std::lock_guard lock(impl_->mutex);
    impl_->arquivos.push_back(prefixo);
}

// Empty until the note is authorised; after a cancellation it still gives the XML of the
// authorisation.
std::string FakeManagerEDoc::XmlAutorizado(const std::string& chave) const
{
    std::lock_guard lock(impl_->mutex);
    const auto d = impl_->documentos.find(chave);
    return d == impl_->documentos.end() ? std::string() : d->second.xml;
}

std::string FakeManagerEDoc::TX2(const std::string& chave) const
{
    std::lock_guard lock(impl_->mutex);
    const auto d = impl_->documentos.find(chave);
    return d == impl_->documentos.end() ? std::string() : d->second.tx2;
}

// A second answer for the same CNPJ and state replaces the first.
void FakeManagerEDoc::CadastroSefaz(const std::string& cnpj, const std::string& uf, RespostaConsCad resposta)
{
    std::lock_guard lock(impl_->mutex);
    impl_->cadastros[cnpj + "/" + uf] = std::move(resposta);
}

// Each entry is a ready fragment, such as InfCad builds, and is inserted as it stands. An empty
// list gives a reply with a status and no registration.
std::string RetornoConsCad(const std::string& cStat, const std::string& xMotivo, const std::string& UF,
                           const std::vector<std::string>& cadastros)
{
    std::string xml = "<retConsCad versao=\"2.00\"><infCons><verAplic>SVRS</verAplic><cStat>" + cStat +
                      "</cStat><xMotivo>" + xMotivo + "</xMotivo><UF>" + UF + "</UF>";
    for (const auto& cadastro : cadastros)
        xml += "<infCad>" + cadastro + "</infCad>";
    return xml + "</infCons></retConsCad>";
}

// The texts are not escaped, so they must already be valid XML content. The trade name's element
// is left out when empty; the tax regime, activity and address are the same for every entry.
std::string InfCad(const std::string& CNPJ, const std::string& IE, const std::string& UF, const std::string& cSit,
                   const std::string& xNome, const std::string& xFant)
{
    return "<IE>" + IE + "</IE><CNPJ>" + CNPJ + "</CNPJ><UF>" + UF + "</UF><cSit>" + cSit + "</cSit><xNome>" + xNome +
           "</xNome>" + (xFant.empty() ? "" : "<xFant>" + xFant + "</xFant>") +
           "<xRegApur>NORMAL - REGIME PERIÓDICO DE APURAÇÃO</xRegApur><CNAE>1011201</CNAE><ender><xLgr>RUA DAS "
           "PALMEIRAS</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>5002704</cMun><xMun>CAMPO GRANDE</xMun>"
           "<CEP>79002000</CEP></ender>";
}

std::map<std::string, std::string> CamposDaLista(const std::string& corpo)
{
    std::map<std::string, std::string> campos;
    // Decoded before it is split, because the line breaks themselves arrive encoded:
    // "NInicial=5%0D%0ASerie=1" becomes two lines and two fields.
    std::stringstream linhas(platform::net::UrlDecode(corpo));
    for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        // Lines without "=" are ignored, a value may hold further "=" signs, and a repeated name
        // keeps its last value.
        if (const auto igual = linha.find('='); igual != std::string::npos)
            campos[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    return campos;
}

}
