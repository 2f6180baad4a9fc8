#pragma once

#include "edoc/U_eDoc_Cartao.h"

#include <mutex>
#include <string>
#include <vector>

namespace edoc::testing {

// The card checkout of our own for the demo: every order's payment is found and every
// pre-authorised transaction captured; the calls are recorded.
class FakeCheckoutCartao : public ICheckoutCartao {
public:
    std::string ConsultarPagamentoCheckoutOrderNumber(double Pedido, std::string& Json) override;
    std::string CapturarTransacao(double Pedido, std::string& Json) override;
    std::vector<std::string> Chamadas() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> chamadas_;
};

}
