#pragma once

#include "tests/edoc/FakeManagerEDoc.h"
#include "tests/edoc/FakeManagerEDocCTe.h"

#include <memory>
#include <string>
#include <vector>

// The print operations of the fake manager: "imprime" of NF-e, CT-e and NFS-e (a PDF's address
// with "url=1", else a print on a printer), the PDFs it serves, and "printmanager".
namespace edoc::testing {

enum class FalhaImpressao {
    Excecao,      // an exception answer
    SemEndereco,  // an empty answer where a PDF's address is due
};

// One document printed on a printer.
struct ImpressaoManager {
    std::string tipo;  // "nfe", "cte", "nfse"
    std::string chave;
    std::string impressora;
};

class FakeManagerImpressao {
public:
    // With the CT-e operations given, a CT-e they authorised prints as its DACTE.
    explicit FakeManagerImpressao(FakeManagerEDoc& manager, std::string delimitador = "|",
                                  const FakeManagerCTe* cte = nullptr);

    void RoteiroFalha(const std::string& chave, FalhaImpressao falha);
    std::vector<ImpressaoManager> Impressos() const;
    // The keys whose PDF was downloaded, in order.
    std::vector<std::string> PdfsBaixados() const;

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

}
