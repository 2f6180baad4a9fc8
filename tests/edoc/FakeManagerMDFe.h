#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The MDF-e operations of the fake fiscal-document manager: each MDF-e's state kept per access
// key, outcomes scripted per key.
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
    explicit FakeManagerMDFe(std::string delimitador) : d_(std::move(delimitador)) {}

    // The answer to a request under /ManagerAPIWeb/mdfe/; none for another path. Base is the
    // fake's own address, for the DAMDFE links.
    std::optional<std::string> Trata(const std::string& caminho, const std::map<std::string, std::string>& parametros,
                                     const std::string& base);

    void RoteiroEnvio(const std::string& chave, DesfechoMDFe desfecho);
    void RoteiroResolve(const std::string& chave, DesfechoMDFe desfecho);
    // The status code a cancellation of the key answers ("135" unless set).
    void RoteiroCancelamento(const std::string& chave, const std::string& cstat);
    // The status answer given in place of the one built from the mode (empty: built).
    void RespostaStatus(const std::string& resposta);
    // The XML consult of the key answers an exception.
    void XmlComExcecao(const std::string& chave);
    // The key's state word at the manager; empty when unknown or discarded.
    std::string Situacao(const std::string& chave) const;
    // The TX2 text of the key's last send.
    std::string TX2(const std::string& chave) const;
    std::string Modo() const;
    // The e-mail addresses posted, in order.
    std::vector<std::string> Emails() const;

private:
    struct Documento {
        std::string situacao, cstat, motivo, protocolo, dtAutorizacao, nmdf, serie, dtCancelamento, nprotcanc,
            dtEncerramento, nprotenc, xml, tx2;
        long long lote = 0;
    };
    std::string Linha(const std::string& chave, const Documento& d, const std::string& campos) const;
    std::string Envia(const std::string& lote);
    Documento& Conhecido(const std::string& chave);
    void Autoriza(const std::string& chave, Documento& d);

    std::string d_;
    mutable std::mutex mutex_;
    std::map<std::string, Documento> documentos_;
    std::map<std::string, DesfechoMDFe> envio_, resolve_;
    std::map<std::string, std::string> cancelamento_;
    std::map<std::string, bool> xmlExcecao_;
    std::vector<std::string> emails_;
    std::string modo_ = "Normal";
    std::string respostaStatus_;
};

}
