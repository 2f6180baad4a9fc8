#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef struct _xmlNode xmlNode;

// The risk-management SMP service of our own on 127.0.0.1 (SOAP 1.1 at "/ApisulLog.Integracao.SMP.svc"):
// one client token; the insert refuses an SMP without vehicle or driver and numbers the others per year,
// the search answers an SMP's status and the cancel cancels it. Scripted answers replace an
// operation's next answers.
namespace integrations::testing {

class FakeSmp {
public:
    static constexpr const char* kCaminho = "/ApisulLog.Integracao.SMP.svc";
    static constexpr const char* kAcao = "http://tempuri.org/ISMP/";

    explicit FakeSmp(int token);

    std::string Url() const { return servidor_.Url(kCaminho); }
    // The next answers of the operation ("InsereSMP") given whole.
    void Roteiro(const std::string& operacao, std::vector<platform::net::testing::ScriptedResponse> respostas);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }
    // The SMPs by "number/year" with their status.
    std::map<std::string, std::string> SMPs() const;

    // Answer bodies: a result element of the operation (its members' XML, "i" the schema instance)
    // and a SOAP fault.
    static std::string Resposta(const std::string& operacao, const std::string& membros);
    static std::string Falha(const std::string& texto);
    // The members of a reply: "TransacaoOk" and the error messages, in the replies' base namespace.
    static std::string Base(bool ok, const std::vector<std::pair<int, std::string>>& erros = {});
    static std::string Lista(const char* nome, const std::vector<std::pair<int, std::string>>& mensagens);

private:
    using Saida = platform::net::testing::ScriptedResponse;
    Saida Atende(const platform::net::testing::RecordedRequest& pedido);
    std::string Insere(const xmlNode* smp);
    std::string Busca(const xmlNode* chave);
    std::string Cancela(const xmlNode* chave);

    int token_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Saida>> roteiros_;
    std::map<std::string, std::string> smps_;
    int proximo_ = 15;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
