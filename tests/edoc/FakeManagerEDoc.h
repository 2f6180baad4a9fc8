#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A fiscal-document manager of our own on 127.0.0.1: the NF-e operations the console calls,
// each document's state kept per access key, outcomes scripted per key.
namespace edoc::testing {

enum class Desfecho {
    Autorizada,
    Rejeitada,
    Denegada,
    Duplicidade,
    EPEC,        // recorded as an EPEC event, authorised once re-sent with "ignorarmodo=true"
    Pendente,    // the lot consultation answers "ENVIADA"; a resolve authorises it
    Excecao,     // an exception answer
    QuedaConexao,
    Demora,      // the answer comes after the configured delay
};

// The account the manager accepts (the cookie's group, user and password) and its delimiter.
struct ContaManager {
    std::string grupo;
    std::string usuario;
    std::string senha;
    std::string delimitador = "|";
};

// A request as the fake records it: never the password.
// The fields of a body posted as one encoded line of "name=value" lines.
std::map<std::string, std::string> CamposDaLista(const std::string& corpo);

struct RequisicaoManager {
    std::string metodo;
    std::string caminho;
    std::map<std::string, std::string> parametros;  // query string and form fields, decoded
    std::string corpo;                               // the posted body as sent
    std::string cnpj;
    std::string grupo;
    std::string usuario;
    bool contaValida = false;
    std::map<std::string, std::string> cabecalhos;
};

// An answer of the taxpayer-registry query "nfe/conscad": its status, body and delay.
struct RespostaConsCad {
    int status = 200;
    std::string corpo;
    std::chrono::milliseconds demora{0};
};

// SEFAZ's answer to a registry query with the registrations given (each an infCad's inner text).
std::string RetornoConsCad(const std::string& cStat, const std::string& xMotivo, const std::string& UF,
                           const std::vector<std::string>& cadastros);
// The inner text of one registration.
std::string InfCad(const std::string& CNPJ, const std::string& IE, const std::string& UF, const std::string& cSit,
                   const std::string& xNome, const std::string& xFant = {});

// A one-page PDF showing the text, with a correct cross-reference table.
std::string PdfDeTeste(const std::string& texto);

class FakeManagerEDoc {
public:
    // Port 0 takes a free one.
    explicit FakeManagerEDoc(ContaManager conta, int porta = 0);
    ~FakeManagerEDoc();
    FakeManagerEDoc(const FakeManagerEDoc&) = delete;
    FakeManagerEDoc& operator=(const FakeManagerEDoc&) = delete;

    int Porta() const;

    // The outcome of the next sends of a key (Autorizada when none is scripted).
    void RoteiroEnvio(const std::string& chave, Desfecho desfecho);
    // The outcome of a resolve of the key: Autorizada (default), Excecao or Demora.
    void RoteiroResolve(const std::string& chave, Desfecho desfecho);
    // Whether a cancellation of the key is accepted (default yes).
    void RoteiroCancelamento(const std::string& chave, bool aceita);
    void NumeracaoAutomatica(bool ativa);
    void Demora(std::chrono::milliseconds demora);

    std::vector<RequisicaoManager> Requisicoes() const;
    // The document's state word at the manager; empty when unknown or discarded.
    std::string Situacao(const std::string& chave) const;
    // The certificate's expiry as answered ("DD/MM/YYYY HH24:MI:SS"); a year ahead unless set.
    void VencimentoCertificado(const std::string& vencimento);
    // The status answer given in place of the one built from the mode (empty: built).
    void RespostaStatus(const std::string& resposta);
    // The configuration answer ("modo" without a mode) given in place of the built one (empty: built).
    void RespostaConfiguracao(const std::string& resposta);
    // The NF-e emission mode last set ("Normal" at start).
    std::string Modo() const;
    // While set every request is answered 503 (the manager's service is down).
    void ForaDoAr(bool fora);
    // A key the manager holds as an EPEC event still to be authorised (sent before this run).
    void RegistraEPEC(const std::string& chave);
    // The NFC-e mode last set (empty at start).
    std::string ModoNFCe() const;
    // The address the NFS-e export answers in place of the fake's own download address.
    void EnderecoXMLNFSe(const std::string& endereco);
    // The TX2 text of the key's last send.
    std::string TX2(const std::string& chave) const;
    // The key's authorised nfeProc, built from the fields of its text; empty until authorised.
    std::string XmlAutorizado(const std::string& chave) const;
    // The registry's answer for a CNPJ in a UF on "nfe/conscad" (Basic account, headers "cnpj" and
    // "grupo"); a CNPJ and UF without one gets the manager's exception: SEFAZ could not be asked.
    void CadastroSefaz(const std::string& cnpj, const std::string& uf, RespostaConsCad resposta);
    // Another document kind's operations: requests whose path starts with the prefix go to the
    // handler, which keeps its own state under its own lock and answers the text; the longest
    // prefix wins.
    using Tratador = std::function<std::string(const RequisicaoManager& Requisicao)>;
    void Rota(const std::string& prefixo, Tratador tratador);
    // Paths of the files whose address the manager hands out: a plain download fetches them
    // without the account's cookie.
    void ArquivoSemConta(const std::string& prefixo);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
