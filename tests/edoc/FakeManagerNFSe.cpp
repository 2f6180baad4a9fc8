/*
 * Answers the NFS-e requests of a fake manager from a list of RPS in memory, so tests can take a
 * client through send, consult, resolve, discard, cancel and e-mail. A sent RPS starts as
 * REJEITADA; AplicarChave gives it the typed key and situation, resolve turns ENVIADA into the
 * scripted situation, and cancel accepts only AUTORIZADA. The route handler and the public methods
 * share one Estado behind its mutex. A script has to be set before the request it is meant to
 * shape.
 */
#include "tests/edoc/FakeManagerNFSe.h"

#include "platform/text/DateFormat.h"

#include <map>
#include <mutex>
#include <sstream>

namespace edoc::testing {

// The functions in here do not take the mutex: the caller must already hold it, since one thread
// cannot lock a std::mutex twice.
struct FakeManagerNFSe::Estado {
    std::mutex mutex;
    std::string d;
    std::vector<RpsNFSe> rps;
    std::vector<std::string> jaExiste;
    std::map<std::string, std::string> resolve;
    std::string lote;
    std::vector<std::string> emails;
    // Number of RPS in a send that get a real answer; a negative value means no limit.
    int linhasEnvio = -1;
    // Next handle to give out. It advances only when a send stores an RPS, so the first two are
    // 9100 and 9101.
    int proximo = 9100;

    // The name counts only at the start of the line with "=" right behind it. An absent name and
    // an empty value both give an empty string.
    static std::string Valor(const std::string& linha, const std::string& nome)
    {
        return linha.rfind(nome + "=", 0) == 0 ? linha.substr(nome.size() + 1) : std::string();
    }

    // Gives the first match in the order of storing and passes over discarded RPS. The pointer
    // goes into the vector, so it holds only until the next push_back.
    RpsNFSe* Por(const std::function<bool(const RpsNFSe&)>& filtro)
    {
        for (auto& r : rps)
            if (!r.descartada && filtro(r))
                return &r;
        return nullptr;
    }

    std::string Linha(const RpsNFSe& r) const
    {
        // Fields go by position, so the empty ones must stay. With "|", an RPS of handle 9100
        // authorised by a resolve begins "789100|id|RPS convertido em NFS-e|AUTORIZADA|N|||", then
        // come date, number, series and a last empty field.
        return r.nprotocolo + d + r.idintegracao + d + (r.situacao == "AUTORIZADA" ? "RPS convertido em NFS-e" : "") +
               d + r.situacao + d + "N" + d + "" + d + "" + d + r.dtautorizacao + d + r.nrps + d + r.serie + d + "";
    }

    // Gathers fields into one RPS until a SALVARRPS line closes it; each closed RPS adds one
    // answer line, in the order of the lot. Fields behind the last SALVARRPS give neither an RPS
    // nor an answer.
    std::string Envia(const std::string& texto)
    {
        lote = texto;
        std::string resposta;
        RpsNFSe atual;
        int linhas = 0;
        std::stringstream in(texto);
        for (std::string l; std::getline(in, l);) {
            // getline leaves the "\r" of a CRLF ending in place, and with it the comparison with
            // SALVARRPS would fail.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            // Either spelling fills the same field, and an empty value does not wipe one already
            // read.
            for (const char* n : {"NumeroRps", "Numerort"})
                if (const auto v = Valor(l, n); !v.empty())
                    atual.nrps = v;
            for (const char* n : {"SerieRps", "codigoseriert"})
                if (const auto v = Valor(l, n); !v.empty())
                    atual.serie = v;
            if (const auto v = Valor(l, "idIntegracao"); !v.empty())
                atual.idintegracao = v;
            if (l != "SALVARRPS")
                continue;
            // With a limit of 1 and three RPS in the lot, the first is answered normally; the
            // second and third each give a line holding only the delimiter and are not stored.
            if (linhasEnvio >= 0 && linhas >= linhasEnvio) {
                resposta += d + "\r\n";
            } else if (std::find(jaExiste.begin(), jaExiste.end(), atual.nrps) != jaExiste.end()) {
                resposta += "EXCEPTION" + d + "EspdManNFSeJaExiste" + d + "Já existe a rps(" + atual.nrps +
                            ") com a série(" + atual.serie + ") no Manager\r\n";
            } else {
                atual.handle = std::to_string(proximo++);
                atual.situacao = "REJEITADA";
                rps.push_back(atual);
                resposta += atual.handle + d + "RPS recebido\r\n";
            }
            ++linhas;
            // Starts the next RPS blank, so a field it lacks is not inherited from the one before.
            atual = {};
        }
        return resposta;
    }

    std::string Consulta(const std::string& filtro, bool soHandle)
    {
        const auto igual = [&filtro](const std::string& campo, const std::string& valor) {
            return filtro.find(campo + "=" + valor) != std::string::npos;
        };
        RpsNFSe* r = Por([&](const RpsNFSe& x) {
            if (filtro.rfind("handle=", 0) == 0)
                return filtro.substr(7) == x.handle;
            // The series is whatever follows "serie=" up to the end, so it must come last:
            // "nrps=12 and serie=A" compares "A".
            if (filtro.find("nrps=") != std::string::npos)
                return igual("nrps", x.nrps) &&
                       filtro.substr(filtro.find("serie=") + 6) == x.serie;
            // Comparing the whole rest keeps a stored id "12" from answering a filter for "123".
            // The first test also ensures that the name is present before its position is used.
            return igual("idintegracao", x.idintegracao) &&
                   filtro.substr(filtro.find("idintegracao=") + 13) == x.idintegracao;
        });
        if (!r)
            return "Nenhum registro encontrado";
        return soHandle ? r->handle : Linha(*r);
    }
};

namespace {

std::string Campo(const std::map<std::string, std::string>& p, const std::string& nome)
{
    const auto v = p.find(nome);
    return v == p.end() ? std::string() : v->second;
}

// "+" is the blank of a query string.
std::string Filtro(std::string texto)
{
    std::string limpo;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if (texto.compare(i, 5, "+and+") == 0 || texto.compare(i, 5, " and ") == 0) {
            limpo += " and ";
            // Four here plus the loop's own step pass the five characters: "nrps=12+and+serie=A"
            // becomes "nrps=12 and serie=A". A "+" elsewhere stays as it is.
            i += 4;
        } else {
            limpo += texto[i];
        }
    return limpo;
}

}

FakeManagerNFSe::FakeManagerNFSe(FakeManagerEDoc& manager, std::string delimitador)
    : estado_(std::make_shared<Estado>())
{
    estado_->d = std::move(delimitador);
    // The handler holds the state weakly, so it does not outlive this object through the route.
    // Once it is gone the delimiter is gone too, hence the literal "|" in that answer.
    std::weak_ptr<Estado> fraco = estado_;
    manager.Rota("/ManagerAPIWeb/nfse/", [fraco](const RequisicaoManager& r) -> std::string {
        const auto e = fraco.lock();
        if (!e)
            return "EXCEPTION|EspdManAPIWebException|NFS-e indisponível";
        // Taken after the shared pointer, so on return the mutex is released before the state can
        // be freed.
        std::lock_guard lock(e->mutex);
        const auto& p = r.parametros;
        const std::string& d = e->d;
        if (r.caminho == "/ManagerAPIWeb/nfse/envia")
            return e->Envia(Campo(p, "arquivo"));
        if (r.caminho == "/ManagerAPIWeb/nfse/consulta")
            return e->Consulta(Filtro(Campo(p, "Filtro")), Campo(p, "Campos") == "handle");
        if (r.caminho == "/ManagerAPIWeb/nfse/resolve") {
            RpsNFSe* rps = e->Por([&](const RpsNFSe& x) { return x.handle == Campo(p, "Handle"); });
            if (!rps)
                return "EXCEPTION" + d + "EspdManNFSeHandleNotFoundException" + d + "Handle não encontrado";
            // Without the city hall's key the RPS stays rejected.
            if (rps->situacao != "ENVIADA")
                return "OK" + d + "Sem alteração";
            // The script is looked up by RPS number, not by handle. Only AUTORIZADA fills in
            // protocol and date, such as "789100" for handle 9100; another situation leaves both
            // as they were.
            const auto roteiro = e->resolve.find(rps->nrps);
            rps->situacao = roteiro == e->resolve.end() ? "AUTORIZADA" : roteiro->second;
            if (rps->situacao == "AUTORIZADA") {
                rps->nprotocolo = "78" + rps->handle;
                rps->dtautorizacao = "10/12/2026 14:30:00";
            }
            return "OK" + d + "Resolvido";
        }
        if (r.caminho == "/ManagerAPIWeb/nfse/descarta") {
            RpsNFSe* rps = e->Por([&](const RpsNFSe& x) { return x.handle == Campo(p, "handle"); });
            if (!rps)
                return "EXCEPTION" + d + "EspdManNFSeHandleNotFoundException" + d + "Handle não encontrado";
            // The entry stays in the list, so Rps() still shows it, but Por no longer finds it.
            rps->descartada = true;
            return "OK" + d + "Descartado";
        }
        // Only an authorised RPS of the city's account is cancelled; the RPS is named by its
        // integration id, number and series together.
        if (r.caminho == "/ManagerAPIWeb/nfse/cancela") {
            // The first absent or empty field in this order is the one named in the answer.
            for (const char* campo : {"NomeCidade", "CNPJ", "Grupo", "IDIntegracao", "NumRPS", "SerieRPS"})
                if (Campo(p, campo).empty())
                    return "EXCEPTION" + d + "EspdManNFSeException" + d + "Parâmetro " + campo + " não informado";
            RpsNFSe* rps = e->Por([&](const RpsNFSe& x) {
                return x.idintegracao == Campo(p, "IDIntegracao") && x.nrps == Campo(p, "NumRPS") &&
                       x.serie == Campo(p, "SerieRPS");
            });
            if (!rps)
                return "EXCEPTION" + d + "EspdManNFSeHandleNotFoundException" + d + "RPS não encontrado";
            if (rps->situacao != "AUTORIZADA")
                return "EXCEPTION" + d + "EspdManNFSeException" + d + "Somente NFS-e autorizada pode ser cancelada";
            // A second cancellation of the same RPS is therefore refused by the check above.
            rps->situacao = "CANCELADA";
            return rps->handle + d + "101" + d + "Cancelamento da NFS-e homologado";
        }
        if (r.caminho == "/ManagerAPIWeb/nfse/email") {
            // The posted text arrives as the name of the first parameter, not as a value.
            e->emails.push_back(p.empty() ? std::string() : p.begin()->first);
            return "OK,Email enviado";
        }
        return "EXCEPTION" + d + "EspdManAPIWebException" + d + "Operação desconhecida: " + r.caminho;
    });
}

void FakeManagerNFSe::JaExiste(const std::string& nrps)
{
    std::lock_guard lock(estado_->mutex);
    // Goes by number alone: the series does not matter, and the refused RPS is not added to the
    // list.
    estado_->jaExiste.push_back(nrps);
}

void FakeManagerNFSe::RoteiroResolve(const std::string& nrps, const std::string& situacao)
{
    std::lock_guard lock(estado_->mutex);
    estado_->resolve[nrps] = situacao;
}

void FakeManagerNFSe::Registra(const RpsNFSe& rps)
{
    std::lock_guard lock(estado_->mutex);
    // Stored as given, handle included; the handle counter does not move.
    estado_->rps.push_back(rps);
}

void FakeManagerNFSe::LinhasEnvio(int linhas)
{
    std::lock_guard lock(estado_->mutex);
    estado_->linhasEnvio = linhas;
}

std::vector<RpsNFSe> FakeManagerNFSe::Rps() const
{
    std::lock_guard lock(estado_->mutex);
    // A copy in the order of storing, discarded RPS included.
    return estado_->rps;
}

std::string FakeManagerNFSe::Lote() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->lote;
}

std::vector<std::string> FakeManagerNFSe::Emails() const
{
    std::lock_guard lock(estado_->mutex);
    return estado_->emails;
}

// The manager's table: the rejected RPS of that number becomes sent with the typed key.
void FakeManagerNFSe::AplicarChave(const ChaveNFSe& Chave)
{
    std::lock_guard lock(estado_->mutex);
    // Every rejected RPS of the number is changed, whatever its series. A later resolve acts only
    // if the key's situation is ENVIADA.
    for (auto& r : estado_->rps)
        if (r.nrps == Chave.nrps && r.situacao == "REJEITADA") {
            r.nprotocolo = Chave.nprotocolo;
            r.dtautorizacao = platform::text::FormatDateTime("dd/mm/yyyy", Chave.dtautorizacao);
            r.codverificacao = Chave.codverificacao;
            r.situacao = Chave.situacao;
        }
}

}
