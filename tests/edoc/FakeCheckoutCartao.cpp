/*
 * Answers every query and capture with "OK" and a small JSON carrying the order number, with
 * payment status 7 for a query and 2 for a capture. Both record the call under one mutex, and
 * Chamadas returns a copy of that record.
 */
#include "tests/edoc/FakeCheckoutCartao.h"

namespace edoc::testing {

namespace {

// The cast drops the fraction, so 123.0 is written "123" and not "123.000000".
std::string Numero(double Pedido) { return std::to_string(static_cast<long long>(Pedido)); }

}

std::string FakeCheckoutCartao::ConsultarPagamentoCheckoutOrderNumber(double Pedido, std::string& Json)
{
    std::lock_guard lock(mutex_);
    chamadas_.push_back("consulta " + Numero(Pedido));
    Json = "{\"orderNumber\":\"" + Numero(Pedido) + "\",\"payment\":{\"status\":7}}";
    return "OK";
}

std::string FakeCheckoutCartao::CapturarTransacao(double Pedido, std::string& Json)
{
    std::lock_guard lock(mutex_);
    chamadas_.push_back("captura " + Numero(Pedido));
    Json = "{\"orderNumber\":\"" + Numero(Pedido) + "\",\"payment\":{\"status\":2}}";
    return "OK";
}

std::vector<std::string> FakeCheckoutCartao::Chamadas() const
{
    std::lock_guard lock(mutex_);
    return chamadas_;
}

}
