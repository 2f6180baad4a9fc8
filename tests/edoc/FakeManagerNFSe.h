#pragma once

#include "edoc/U_eDocSetaChaveNFSe.h"
#include "tests/edoc/FakeManagerEDoc.h"

#include <memory>
#include <string>
#include <vector>

// The NFS-e operations of the fake manager ("/ManagerAPIWeb/nfse/..."): each RPS kept by handle with
// its integration id, number and series; its own table "TspdNFSe" is the store the key dialog writes.
namespace edoc::testing {

struct RpsNFSe {
    std::string handle;
    std::string idintegracao;
    std::string nrps;
    std::string serie;
    std::string situacao;  // the manager's word: ENVIADA, REJEITADA, AUTORIZADA ...
    std::string nprotocolo;
    std::string codverificacao;
    std::string dtautorizacao;
    bool descartada = false;
};

class FakeManagerNFSe : public BaseManagerNFSe {
public:
    explicit FakeManagerNFSe(FakeManagerEDoc& manager, std::string delimitador = "|");

    // The send answers the RPS of that number with the manager's already-exists exception.
    void JaExiste(const std::string& nrps);
    // The situation a resolve of the RPS of that number gives (AUTORIZADA unless set).
    void RoteiroResolve(const std::string& nrps, const std::string& situacao);
    // An RPS the manager holds from an earlier run.
    void Registra(const RpsNFSe& rps);
    // The send's answer ends after this many lines (the rest of the lot answers nothing).
    void LinhasEnvio(int linhas);

    std::vector<RpsNFSe> Rps() const;
    // The TX2 lot last sent.
    std::string Lote() const;
    // The e-mail forms posted, each its decoded lines.
    std::vector<std::string> Emails() const;

    void AplicarChave(const ChaveNFSe& Chave) override;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
