#pragma once

#include "platform/db/Query.h"
#include "platform/net/Json.h"

#include <string>

// A stock reclassification document posted to the resource "Reclassificacao" of the webhook API
// "CorvinelWebhooks". Its queries run on the shared connection, so they see the caller's work.
class TReclassificacao {
public:
    TReclassificacao();

    // "OK" when posted and accepted, when the resource is not configured or the document has no
    // header row; otherwise the failure's message or the HTTP error's body. Only a failure to open
    // the connector or to test the resource is raised.
    std::string Post_Reclassificacao(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                     const std::string& ATipoReclassificacao, const std::string& AJsonRetorno);

    platform::db::Query Q_Reclassificacao;
    platform::db::Query Q_ItemReclassificacao;

private:
    std::string Posta(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                      const std::string& ATipoReclassificacao, const std::string& AJsonRetorno, class TConexao& Conexao);
};

namespace U_Reclassificacao {

// A row as a JSON object: lower-case column names, texts, numbers, dates as "yyyy-mm-dd hh:nn:ss", null.
platform::net::Json LinhaJson(const platform::db::Dataset& Dataset);

}
