#pragma once

#include "tests/edoc/FakeManagerEDoc.h"

#include <memory>
#include <string>
#include <vector>

// The MDF-e operations of the fake manager ("/ManagerAPIWeb/mdfe/..."): each MDF-e's state kept per
// access key, outcomes scripted per key.
namespace edoc::testing {

enum class DesfechoMDFe {
    Autorizado,
    Rejeitado,
    Denegado,
    Pendente,  // the consult answers "ENVIADA"; a resolve authorises it
    Excecao,   // an exception answer
};

class FakeManagerMDFe {
public:
    explicit FakeManagerMDFe(FakeManagerEDoc& manager, std::string delimitador = "|");

    void RoteiroEnvio(const std::string& chave, DesfechoMDFe desfecho);
    void RoteiroResolve(const std::string& chave, DesfechoMDFe desfecho);
    // The status code a cancellation of the key answers ("135" unless set).
    void RoteiroCancelamento(const std::string& chave, const std::string& cstat);
    // The status answer given in place of the one built from the mode (empty: built).
    void RespostaStatus(const std::string& resposta);
    // The XML consult of the key answers an exception.
    void XmlComExcecao(const std::string& chave);
    // The consult of the key answers its line with the key field empty.
    void ConsultaSemChave(const std::string& chave);
    // The key's state word at the manager; empty when unknown or discarded.
    std::string Situacao(const std::string& chave) const;
    // The TX2 text of the key's last send.
    std::string TX2(const std::string& chave) const;
    std::string Modo() const;
    // The e-mail addresses posted, in order.
    std::vector<std::string> Emails() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
