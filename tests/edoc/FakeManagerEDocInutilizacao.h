#pragma once

#include "tests/edoc/FakeManagerEDoc.h"

#include <memory>
#include <string>
#include <vector>

// The NF-e and NFS-e number disabling of the fake manager ("/ManagerAPIWeb/nfe/inutiliza",
// "/ManagerAPIWeb/nfse/inutiliza"): a granted range answers its protocol and "|102|".
namespace edoc::testing {

class FakeManagerInutilizacao {
public:
    explicit FakeManagerInutilizacao(FakeManagerEDoc& manager);
    // The answer given in place of the granted one (empty: granted).
    void Resposta(const std::string& resposta);
    // The paths of the disabling requests received, in order.
    std::vector<std::string> Caminhos() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
