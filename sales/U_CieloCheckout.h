#pragma once

#include <string>

// The card-checkout integration of an order: its payment link, the link's withdrawal and the
// link's payments. Each operation answers "OK" or the error's text and
// leaves the service's answer in AJsonRetorno; none raises. The service's address and the
// client's credentials are deployment settings ([checkout] servidor, client_id, client_secret,
// tempo_limite_ms).
class TCieloCheckout {
public:
    std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
    // Voids the order's card transaction, for the invoice's total when less was invoiced than sent.
    std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);

    // The text of the first pair named value (trimmed, without case) in json, depth first
    // through nested objects and the first element of each array; empty when none or on error.
    static std::string getCamposJsonString(const std::string& json, const std::string& value);

private:
    struct Pedido;
    Pedido LePedido(const std::string& AIdPedido);
    std::string Token();
    std::string Envia(const std::string& Metodo, const std::string& Caminho, const std::string& Corpo);
};
