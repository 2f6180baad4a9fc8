#pragma once

#include "tests/edoc/FakeManagerEDoc.h"

#include <memory>
#include <string>
#include <vector>

// The point-of-sale operations of the fake manager ("/ManagerAPIWeb/nfce/..."), each coupon's
// document kept by access key; and the SAT manager of a terminal, a fake of its own on its own port.
namespace edoc::testing {

enum class DesfechoNFCe {
    Autorizada,
    Rejeitada,
    RejeitadaExcecaoSefaz,  // rejected with a reason that names an exception of SEFAZ's own
    Duplicidade,  // rejected for duplicity: still in processing
    Registrada,   // registered in offline contingency
    Ilegivel,     // the consult answers a line without fields
    Excecao,      // the send answers an exception
    HandleNaoEncontrado,  // a resolve answers the handle-not-found exception
};

class FakeManagerNFCe {
public:
    explicit FakeManagerNFCe(FakeManagerEDoc& manager, std::string delimitador = "|");

    void RoteiroEnvio(const std::string& chave, DesfechoNFCe desfecho);
    void RoteiroResolve(const std::string& chave, DesfechoNFCe desfecho);
    // A document the manager holds before the run: its situation word (AUTORIZADA, CANCELADA, ENVIADA ...)
    // and, when given, the TX2 text it was built from (its authorised XML is then the one the text makes).
    void Registra(const std::string& chave, const std::string& situacao, const std::string& tx2 = {});
    // The answer of the number-range disabling.
    void RespostaInutilizacao(const std::string& resposta);
    // Whether the cancellation of a key is accepted (default yes).
    void RoteiroCancelamento(const std::string& chave, bool aceita);

    std::string Situacao(const std::string& chave) const;
    std::string Lote(const std::string& chave) const;
    bool Descartada(const std::string& chave) const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

enum class DesfechoSAT { Autorizado, SemDelimitador, NaoEncontrado, CancelamentoRecusado };

class FakeSAT {
public:
    explicit FakeSAT(ContaManager conta);
    int Porta() const;
    void Roteiro(DesfechoSAT desfecho);
    // The TX2 text last sent.
    std::string TX2() const;
    // A coupon the SAT already holds, authorised.
    void Registra(const std::string& idIntegracao, const std::string& chave);
    // The keys whose PDF was fetched, in order.
    std::vector<std::string> PdfsBaixados() const;

private:
    FakeManagerEDoc manager_;
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
