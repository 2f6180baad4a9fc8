#pragma once

#include "platform/component/Hook.h"

#include <memory>
#include <string>

// The card-checkout integration as the console's send road uses it; the integrations area fills it.
class ICheckoutCartao {
public:
    virtual ~ICheckoutCartao() = default;
    // Queries the order's checkout payment and stores its status in the card history; "OK" on
    // success, otherwise the error text. The service's answer goes to Json.
    virtual std::string ConsultarPagamentoCheckoutOrderNumber(double Pedido, std::string& Json) = 0;
    // Captures the order's pre-authorised transaction; "OK" on success, otherwise the error text.
    virtual std::string CapturarTransacao(double Pedido, std::string& Json) = 0;
};
extern platform::component::Hook<std::unique_ptr<ICheckoutCartao>()> CriaCheckoutCartao;
