#pragma once

#include "platform/net/Json.h"

#include <string>

// A product reclassification posted to the integration console's webhooks.
class TReclassificacao {
public:
    // "OK" when the resource is off or the reclassification has no row; otherwise the
    // service's answer, or the error text of a failed post.
    std::string Post_Reclassificacao(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                     const std::string& ATipoReclassificacao, const std::string& AJsonRetorno);

private:
    // The address of the resource, empty when it is not configured.
    std::string EnderecoRecurso();
    platform::net::Json DadosReclassificacao(double id, const std::string& tipo, bool& existe);
    std::string Envia(const std::string& endereco, const platform::net::Json& documento);
};
