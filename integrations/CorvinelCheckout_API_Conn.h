#pragma once

#include "platform/db/Database.h"
#include "platform/net/Json.h"

#include <string>

enum class TAutenticacao { BASIC, OAUTH2 };

// The REST connector of the card-checkout API: one JSON request to a resource of an API of the
// integration registry chosen by its id, answered "OK" or an error object, never raised. Its
// registry reads and log writes run on its own connection, each committed at once.
class TCorvinelCheckoutConn {
public:
    TCorvinelCheckoutConn();
    ~TCorvinelCheckoutConn();
    TCorvinelCheckoutConn(const TCorvinelCheckoutConn&) = delete;
    TCorvinelCheckoutConn& operator=(const TCorvinelCheckoutConn&) = delete;

    // The name the connector's queries open their connection by.
    const std::string& NomeConexao() const { return FDConnection.DatabaseName(); }

    bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
    std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);
    // As the webhook connector's.
    static std::string RetornaOperacao(const std::string& AOperacao);
    static platform::net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                               const std::string& Aid_integracao);
    // AParametro follows the service path after a "/"; AJsonRetorno receives the answer text.
    // With AVerificaVigencia, a 404 without body while ADataVigente is false is the expired payment.
    std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao, const std::string& AServico,
                            const std::string& ARecurso, const std::string& Aid_integracao,
                            const platform::net::Json& AJson, const std::string& AParametro, int& AStatusCode,
                            std::string& AJsonRetorno, const std::string& AMetodoLog, TAutenticacao AAutenticacao,
                            bool AVerificaVigencia, bool ADataVigente);

    // The link-payments answer of a payment that expired, stamped with the local time.
    static std::string RetornaJsonExpirado();

private:
    platform::db::Database FDConnection;

    void GravaLog(const std::string& AIdAPI, const std::string& ARecurso, const std::string& AMetodoLog,
                  const std::string& AChave, int AStatusCode, const std::string& AEnvio, const std::string& ARetorno);
};
