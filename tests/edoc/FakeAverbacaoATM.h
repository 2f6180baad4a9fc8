#pragma once

#include <memory>
#include <string>
#include <vector>

// The insurer's endorsement service of our own on 127.0.0.1 ("/index.soap", averbaCTe20): the
// answer documents of an endorsement, a test endorsement, a refusal and a refusal with code
// "001" (already endorsed), each for the CT-e whose key the posted XML names.
namespace edoc::testing {

enum class DesfechoAverbacao { Averbado, Teste, Erro, Erro001, SemData, Invalido };

class FakeAverbacaoATM {
public:
    // The account the service accepts; any other gets the refusal "002".
    FakeAverbacaoATM(std::string usuario, std::string senha);
    ~FakeAverbacaoATM();

    // The outcome of the next calls (default Averbado).
    void Roteiro(DesfechoAverbacao desfecho);
    // "http://127.0.0.1:<port>": the service's host.
    std::string Servidor() const;
    // The SOAP bodies received, in order.
    std::vector<std::string> Pedidos() const;
    std::string UltimoSoapAction() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
