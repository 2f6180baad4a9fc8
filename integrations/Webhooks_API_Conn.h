#pragma once

#include "platform/db/Database.h"
#include "platform/net/Json.h"

#include <string>

// The API row of the integration registry.
struct TDadosAPI {
    double ID_INTEGRACAO_API = 0;
    std::string NOME;
    // Without one trailing "/".
    std::string URL;
    std::string USUARIO;
    std::string SENHA;
};

// What a status code means in the integration log.
struct TDesfechoIntegracao {
    std::string SITUACAO;
    std::string ultima_mensagem;
    int RESOLVE_INTEGRACAO;
};

// The JSON webhook connector: sends an object to a resource of an API of the integration registry
// and logs the call. The API row, the resource stamp and the log go through its own connection,
// committed at once whatever the caller's transaction does; the rest runs on the shared one.
class TConexao {
public:
    // Opens the connection beside the shared one, with the database role enabled.
    TConexao();
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    platform::db::Database Conexao;

    bool RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso);
    std::string RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso);
    static std::string RetornaOperacao(const std::string& AOperacao);
    static platform::net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                               const std::string& Aid_integracao);
    // AJsonRetorno "N": "OK" for an accepted answer, a failure with the answer's message otherwise;
    // any other value: the answer as received.
    std::string RequestJson(const std::string& ANomeApi, const std::string& AOperacao, const std::string& AServico,
                            const std::string& Aid_integracao, const platform::net::Json& AJson, int& AStatusCode,
                            const std::string& AMetodoLog, const std::string& AJsonRetorno);

    static std::string RetornaJsonErro(const std::string& AMensagem);
    // A number as JSON: whole numbers without decimals.
    static platform::net::Json NumeroJson(double AValor);
    static std::string PalavraOperacao(const std::string& AOperacao);
    static TDesfechoIntegracao DesfechoIntegracao(int AStatusCode);

private:
    TDadosAPI DadosAPI(const std::string& ANomeApi);
    void GravaLogIntegracao(const std::string& AServico, const std::string& AOperacao,
                            const std::string& AIdentificador, const std::string& ANomeApi,
                            const std::string& AMensagem, const std::string& ARetorno, const std::string& AEnvio,
                            const std::string& AChave, int AStatusCode);
};

namespace Webhooks_API_Conn {

// Opens a connection of the integration connectors beside the shared one, with the database role
// enabled (and, with AjustaNLS, the host's session settings): its statements commit at once,
// whatever the shared connection's transaction does.
void AbreConexaoIntegracao(platform::db::Database& Conexao, bool AjustaNLS = false);
// Stamps the resource with the time of its last call and the call's outcome.
void CarimbaRecurso(const std::string& Conexao, double IdRecurso, const std::string& UltimaMensagem);

// The webhook contract's failure for an answer without "status" and "message".
extern const char* const kJsonForaDoPadrao;

}
