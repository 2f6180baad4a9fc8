#pragma once

#include <string>

// The card-checkout integration of an order, on the checkout API of the order's charge kind in
// the integration registry: its payment link, the link's payments, capture and void. Each
// operation answers "OK" or the failure's text (a message or the connector's error object) and
// leaves the checkout's answer in AJsonRetorno; none raises.
class TCieloCheckout {
public:
    std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido, std::string& AJsonRetorno);
    // Captures the pre-authorised amount, the invoice's total when less was invoiced than sent.
    std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
    // Voids the order's card transaction, for the invoice's total when less was invoiced than sent.
    std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);

    // The text of the first pair named value (trimmed, without case) in json, depth first
    // through nested objects and the first element of each array; empty when none or on error.
    static std::string getCamposJsonString(const std::string& json, const std::string& value);

    struct Pedido;

private:
    struct Operacao;
    std::string Executa(const std::string& AIdPedido, std::string& AJsonRetorno, const Operacao& Op);
};
