#pragma once

#include "tests/edoc/FakeManagerEDoc.h"

#include <memory>
#include <string>
#include <vector>

// The CT-e operations of the fake manager ("/ManagerAPIWeb/cte/..."): each CT-e's state kept per
// access key, outcomes scripted per key.
namespace edoc::testing {

class FakeManagerCTe {
public:
    explicit FakeManagerCTe(FakeManagerEDoc& manager, std::string delimitador = "|");
    // Releases any resolve still held.
    ~FakeManagerCTe();
    FakeManagerCTe(const FakeManagerCTe&) = delete;
    FakeManagerCTe& operator=(const FakeManagerCTe&) = delete;

    // Autorizada (default), Rejeitada, Denegada, Pendente or Excecao for the next sends of the key.
    void RoteiroEnvio(const std::string& chave, Desfecho desfecho);
    // Autorizada (default), Excecao or Demora for a resolve of the key; a Demora resolve is
    // answered only once released.
    void RoteiroResolve(const std::string& chave, Desfecho desfecho);
    // Answers the resolves held so far and waits until each has answered; the number released.
    int SoltaResolves();
    // The whole answer to a cancellation of the key (default: protocol, 135 and the event text).
    void RespostaCancelamento(const std::string& chave, const std::string& resposta);
    // The answer to the key's XML request (default: the authorised XML).
    void RespostaXML(const std::string& chave, const std::string& resposta);
    // The status answer given in place of the one built from the mode (empty: built).
    void RespostaStatus(const std::string& resposta);
    void NumeracaoAutomatica(bool ativa);
    // The answer to a number-range disabling (default: a protocol, 102 and the homologation text).
    void RespostaInutilizacao(const std::string& resposta);
    // A CT-e the manager already holds in the given state word ("ENVIADA", "AUTORIZADA" ...).
    void Documento(const std::string& chave, const std::string& situacao);

    // The "arquivo" texts posted to the send operation, in order.
    std::vector<std::string> Envios() const;
    std::string Situacao(const std::string& chave) const;
    // The key's authorised cteProc built from its text (layout 4.00); empty otherwise.
    std::string XmlAutorizado(const std::string& chave) const;
    std::string Modo() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
