// The Trafegus operations of the trip-monitoring form: the registry searches and sends of the
// vehicle, driver, assistant and carrier, the trip insert and its status changes, and their queries.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include "platform/net/Url.h"
#include "platform/text/Strings.h"

#include <stdexcept>

using platform::db::Query;
using platform::net::Json;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

using Janela = TF_IntegracaoMonitoramentoViagens;

namespace U_IntegracaoMonitoramentoViagens {

// Wraps an SQL expression, not a value: the caller passes a column name and the replacing happens
// in the database. Three capital letters are handled, so 'JOÃO' becomes 'JOAO' while lower-case
// letters stay. Each replacement is one character for one, so lengths measured on the result match
// the original text.
std::string Plano(const std::string& Texto)
{
    return "REPLACE(REPLACE(REPLACE(" + Texto + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

// The manifest's orders with their customer (the shipment customer when the order has one) and the
// place's values (the delivery place's when the order has one, else the customer's), export orders left out.
std::vector<std::string> EntregasSemExportacao()
{
    // The fragment starts at FROM and ends inside the WHERE, so a caller puts its select list in
    // front and a GROUP BY or ORDER BY behind. The outer query sees the alias E, and CI for the
    // city.
    std::vector<std::string> linhas = {
        "  FROM (SELECT PE.ORDEM_CARREGAMENTO, PE.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE, C.NOME_FANTAZIA, C.CGC, ",
        "               PE.SEQUENCIAL_LOCAL_ENTREGA, ",
    };
    // NVL2 tests the delivery place's key and not the column itself, so the whole address comes
    // from one source. A delivery place with an empty CEP gives an empty CEP_LOCAL, not the
    // customer's. CODIGO_CIDADE must stay last, because it is the column written without the
    // trailing comma.
    for (const char* coluna : {"ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "LATITUDE", "LONGITUDE",
                               "CODIGO_CIDADE"})
        linhas.push_back(std::string("               NVL2(PE.SEQUENCIAL_LOCAL_ENTREGA, L.") + coluna + ", C." + coluna +
                         ") " + coluna + "_LOCAL" + (std::string(coluna) == "CODIGO_CIDADE" ? " " : ", "));
    // The LEFT JOINs keep orders that have no delivery place or no known city. NVL turns a missing
    // state into a blank because in Oracle a comparison with NULL is not true, and the order would
    // drop out together with the export ones.
    linhas.insert(linhas.end(), {
        "          FROM TALVO_VEN.ROMANEIO R ",
        "          JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        "          JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE) ",
        "          LEFT JOIN TALVO_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA ",
        "         WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "           AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) E ",
        "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.ID_CIDADE = E.CODIGO_CIDADE_LOCAL ",
        " WHERE NVL(UPPER(E.UF_LOCAL), ' ') <> 'EX' ",
    });
    return linhas;
}

// The place columns that the stops and the destination share.
const char* const kColunasLocal =
    "       E.NUMERO_LOCAL NUMERO, SUBSTR(E.CIDADE_LOCAL, 1, 30) MUNICIPIO, SUBSTR(E.BAIRRO_LOCAL, 1, 30) BAIRRO, "
    "       E.UF_LOCAL ESTADO, TALVO.SO_NUMERO(E.CEP_LOCAL) CEP, SUBSTR(E.LATITUDE_LOCAL, 1, 10) LATITUDE, "
    "       SUBSTR(E.LONGITUDE_LOCAL, 1, 10) LONGITUDE, "
    "       SUBSTR(REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '/', ''), '-', ''), 1, 14) CNPJ, CI.CODIGO_MUNICIPIO_IBGE ";

// The plain address and the number, the address cut so that both fit in 50 characters.
std::string LinhaEndereco()
{
    // The cut branch keeps LEAST(length, 49) minus the number's length, then adds the comma and
    // the number. With 60 characters and number '1234', 60 + 5 exceeds 50, so 45 are kept and 45 +
    // 1 + 4 gives 50. With no number, NVL takes its length as 0, and 49 characters plus the comma
    // fit again.
    const std::string endereco = "TRIM(" + Plano("E.ENDERECO_LOCAL") + ")";
    const std::string numero = "TRIM(E.NUMERO_LOCAL)";
    return "CASE WHEN LENGTH(" + endereco + ") + LENGTH(',' || " + numero + ") > 50 THEN SUBSTR(" + endereco +
           ", 1, LEAST(LENGTH(" + endereco + "), 49) - NVL(LENGTH(" + numero + "), 0)) || ',' || " + numero +
           " ELSE " + endereco + " || ',' || " + numero + " END";
}

// The request bodies take their values from here, so amounts and codes travel as JSON strings,
// formatted as the field's text form gives them.
std::string Campo(Query& Consulta, const char* Coluna)
{
    return Consulta.FieldByName(Coluna).AsString();
}

// Order matters, as the result becomes the lines of one SQL statement. Inicio is taken by value
// and extended, so the caller's list is untouched.
std::vector<std::string> Junta(std::vector<std::string> Inicio, const std::vector<std::string>& Resto)
{
    Inicio.insert(Inicio.end(), Resto.begin(), Resto.end());
    return Inicio;
}

}

namespace {

// The authorised CT-e reached from the manifest's outgoing invoices, with the joins given between
// the tables and the conditions.
std::vector<std::string> ConhecimentosDasNotas(const std::vector<std::string>& Juncoes)
{
    // The extra joins have to go in before the WHERE lines, which is why they are a parameter
    // while further conditions are appended by the caller. Such a condition starts with AND; an
    // ORDER BY may follow directly.
    std::vector<std::string> linhas = {
        "  FROM TALVO_MAT.NOTA_SAIDA NS ",
        "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ",
        "  JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM ",
        "  JOIN TALVO_FIS.CTE C ON C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO ",
    };
    linhas.insert(linhas.end(), Juncoes.begin(), Juncoes.end());
    linhas.insert(linhas.end(), {
        " WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
        "   AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "   AND C.SITUACAO = 'A' ",
    });
    return linhas;
}

// The text of the answer's "error" member: its JSON text, or with Escalar the first scalar of that
// name; the whole answer when it has none.
std::string TextoErro(const std::string& Resposta, bool Escalar)
{
    // Callers also pass an exception's message here. Text that is not JSON raises JsonError, which
    // is swallowed on purpose so that the raw text is still shown to the user.
    try {
        const Json objeto = platform::net::ParseJson(Resposta);
        if (objeto.is_object() && objeto.contains("error"))
            return Escalar ? getCamposJsonString(Resposta, "error") : platform::net::ToJsonText(objeto["error"]);
    } catch (const platform::net::JsonError&) {
    }
    return Resposta;
}

// The answer's error list: "mensagem", or "error" when there is no "mensagem"; empty without either.
std::string ListaErros(const Json& Objeto)
{
    // The order of the names is the precedence: an answer with both members yields "mensagem".
    for (const char* membro : {"mensagem", "error"})
        if (Objeto.contains(membro))
            return platform::net::ToJsonText(Objeto[membro]);
    return {};
}

// Both updates use the parameter names CODIGO and CHAVE, which GravaCodigoTrafegus binds by name.
// A new statement for the tables below must use the same two.
const char* const kGravaVeiculo =
    "UPDATE TALVO_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :CODIGO WHERE CODIGO_EQUIPAMENTO = :CHAVE";
// Driver and assistant share this statement, so both codes land in ID_MOTORISTA_TRAFEGUS of the
// employee's row, found by ID_ENTIDADE.
const char* const kGravaPessoa =
    "UPDATE TALVO_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :CHAVE";

using Texto = std::string (*)(Janela&);

}

// What differs between the four registry searches; Busca holds the common flow. The constants
// below fill it by position, so a member inserted or moved here shifts the meaning of their
// values. The Texto members are functions because the queries they read are filled per manifest,
// long after these constants are built.
struct TF_IntegracaoMonitoramentoViagens::BuscaTrafegus {
    const char* inicio;
    // Name handed to RecursoParametrizado and, on failure, to RegistroFalha.
    const char* registro;
    // Key of the searched record; Busca URL-encodes it and appends it to the configured resource.
    Texto chaveUrl;
    Texto identificador;
    Texto chaveLog;
    // The assistant's search logs every answer that passes the status check.
    bool logSempre;
    const char* linhaEncontrado;
    TColor corEncontrado;
    // "Sucesso" when found and "Falha" on the failure path; the assistant's search leaves the message.
    bool marcaRetorno;
    // Update that stores the returned code. Null for the carrier, whose code is not kept;
    // chaveGrava is then null too and is not called.
    const char* grava;
    Texto chaveGrava;
    // The assistant's code is the answer's top-level "codigo".
    bool codigoNoTopo;
    const char* linhaNaoEncontrado;
    TColor corNaoEncontrado;
    // Send that Busca runs when the answer carries no code, with recursoEnvio as its resource
    // name.
    bool (TF_IntegracaoMonitoramentoViagens::*envio)(const std::string&, double);
    const char* recursoEnvio;
    // The vehicle search answers what its send answered.
    bool resultadoDoEnvio;
    // Text recorded as the request in the failure register, where the sends record their body.
    const char* envioFalha;
    const char* linhaFalha;
    // Makes Busca open Q_InserirViagemTrafegus first, since the carrier's document is read from it
    // both for the URL and for the log.
    bool abreTransportador;
    // The driver's search raises a missing resource's message.
    bool recursoLevanta = false;
};

// What differs between the four registry sends; Envio holds the common flow. Filled by position
// like the searches, with marcaRetorno left at its default except for the assistant.
struct TF_IntegracaoMonitoramentoViagens::EnvioTrafegus {
    // SoAceite logs an accepted answer and leaves a refusal out. AceiteERecusa logs either one,
    // the refusal with status 999. Sempre logs with the HTTP status before the code is looked at,
    // and a refusal then adds a second entry with 999.
    enum Log { SoAceite, AceiteERecusa, Sempre };
    const char* inicio;
    const char* registro;
    Json (*corpo)(Janela&);
    // Member of the answer that holds the new code. Finding it non-empty is what makes Envio treat
    // the send as accepted.
    const char* membro;
    const char* grava;
    Texto chaveGrava;
    const char* linhaSucesso;
    Texto identificador;
    Texto chaveLog;
    Log log;
    // Chooses how TextoErro reads the "error" member: true takes the first scalar of that name,
    // false the member's whole JSON text.
    bool erroEscalar;
    // Whether a refusal sets vErro, which stops EnviaTrafegus before its next step. The
    // assistant's is false, so a refused assistant does not hold back the carrier or the trip.
    bool marcaErro;
    const char* linhaFalha;
    // "Sucesso" or "Falha" as the send ends; the assistant's send leaves the message cleared.
    bool marcaRetorno = true;
};

// What differs between putting the trip into effect and cancelling it; MudaStatusViagem holds the
// common flow.
struct TF_IntegracaoMonitoramentoViagens::MudancaViagem {
    const char* inicio;
    const char* registro;
    const char* corpo;
    // Value given to GravaStatusMonitoramento on success. It is not the id in the request: the
    // effect sends 1 and stores "2", the cancel sends 2 and stores "3", while "1" is what
    // InserirViagem stores.
    const char* status;
    const char* linhaSucesso;
    const char* identificador;
    // The effect marks and logs a refusal and aborts on a failure; the cancel answers false.
    bool efetivacao;
    const char* registroFalha;
    const char* identificadorFalha;
    const char* linhaFalha;
    const char* sufixoFalha;
};

// What differs between the three registry updates; Atualizacao holds the common flow. A null
// linhaFalha means that a failure is recorded without a line on the screen.
struct TF_IntegracaoMonitoramentoViagens::AtualizacaoTrafegus {
    const char* inicio;
    const char* registro;
    Texto chaveUrl;
    Json (*corpo)(Janela&);
    const char* membro;
    // The vehicle's code is the first scalar of that name at any depth; the others' the top-level member.
    bool primeiroEscalar;
    const char* grava;
    Texto chaveGrava;
    // The vehicle and the driver show their start line again once updated.
    bool repeteInicio;
    // The driver's and the assistant's failure lines; the vehicle shows none.
    const char* linhaFalha;
};

namespace {

// The cast drops the decimals: std::to_string on a floating value of 1234 would give "1234.000000"
// in the log identifiers.
std::string Romaneio(Janela& F)
{
    return std::to_string(static_cast<long long>(F.vSequencialRomaneio));
}
std::string Placa(Janela& F)
{
    return Campo(F.Q_Romaneio, "PLACA_VEICULO");
}
// Needs Q_InserirViagemTrafegus open. Busca sees to that through abreTransportador, and a carrier
// send started from the search relies on the same open row.
std::string Documento(Janela& F)
{
    return Campo(F.Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
}
std::string EntidadeMotorista(Janela& F)
{
    return Campo(F.Q_Romaneio, "ID_ENTIDADE_MOTORISTA");
}
// Reads the row that EnviaTrafegus opened; neither the assistant's search nor its send opens this
// query.
std::string EntidadeAjudante(Janela& F)
{
    return Campo(F.Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR");
}

// Puts the record in a one-element array under the entity's name, as in {"veiculo": [{"placa":
// ...}]}. The updates send the bare object instead.
Json Cadastro(const char* Entidade, Json Objeto)
{
    return Json{{Entidade, Json::array({std::move(Objeto)})}};
}

// The same plate serves as URL key and in the identifier, while the manifest number is the log key
// and the equipment code is the key of the update.
const Janela::BuscaTrafegus kBuscaVeiculo = {
    "Buscando veículo", "BuscarVeiculo", Placa, [](Janela& F) { return "BuscarVeiculo Placa: " + Placa(F); }, Romaneio,
    false, "Veículo encontrado, iniciando atualização do veículo", clGreen, true, kGravaVeiculo,
    [](Janela& F) { return Campo(F.Q_Romaneio, "CODIGO_VEICULO"); }, false,
    "Veículo não encontrado, iniciando inclusão do veículo", clBlack, &Janela::EnviarVeiculoTrafegus, "EnviarVeiculo",
    true, "", "Atenção! Falha na Busca de Veículo - ", false};
// The one search with recursoLevanta set. It also keys both the log and the stored code by the
// driver's ID_ENTIDADE.
const Janela::BuscaTrafegus kBuscaMotorista = {
    "Buscando motorista", "BuscarMotorista", [](Janela& F) { return Campo(F.Q_Romaneio, "CPF_CNPJ_MOTORISTA"); },
    [](Janela& F) { return "BuscarMotorista Romaneio: " + Romaneio(F); }, EntidadeMotorista, false,
    "Motorista encontrado, iniciando atualização do motorista", clGreen, true, kGravaPessoa, EntidadeMotorista, false,
    "Motorista não encontrado, iniciando inclusão do motorista", clBlack, &Janela::EnviarMotorista, "EnviarMotorista",
    false, "", "Atenção! Falha na Busca de Motorista - ", false, true};
// Departs from the other searches: it logs before the code is read, stores the top-level "codigo"
// and leaves vMsgRetorno alone.
const Janela::BuscaTrafegus kBuscaAjudante = {
    "Buscando Ajudante", "BuscarAjudante", [](Janela& F) { return Campo(F.Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR"); },
    [](Janela& F) { return "BuscarAjudante Romaneio:" + Romaneio(F); }, EntidadeAjudante, true,
    "Ajudante encontrado, iniciando atualização do ajudante", clBlack, false, kGravaPessoa, EntidadeAjudante, true,
    "Ajudante não encontrado, iniciando inclusão do ajudante", clGreen, &Janela::EnviarAjudante, "EnviarAjudante", false,
    "{}", "Atenção! Falha na Busca do Ajudante - ", false};
// Nothing is stored for a carrier that is found, hence the two null members. The search matters
// for its other outcome, the send of a carrier that is not yet registered.
const Janela::BuscaTrafegus kBuscaTransportador = {
    "Buscando Transportador", "BuscarTransportador", Documento,
    [](Janela& F) { return "BuscarTransportador Romaneio: " + Romaneio(F); }, Documento, false, "Transportador encontrado",
    clGreen, true, nullptr, nullptr, false, "Transportador não encontrado, iniciando inclusão do transportador", clGreen,
    &Janela::EnviarTransportador, "EnviarTransportador", false, "{}", "Atenção! Falha na Busca do Transportador - ", true};

// A refusal of the vehicle sets vErro but writes no log entry, because of SoAceite.
const Janela::EnvioTrafegus kEnvioVeiculo = {
    "Enviando veículo", "BuscarVeiculo",
    [](Janela& F) {
        return Cadastro("veiculo", {{"placa", Placa(F)}, {"tipo_veiculo", Campo(F.Q_Romaneio, "TIPO_RODADO")}});
    },
    "codigo_veiculo", kGravaVeiculo, [](Janela& F) { return Campo(F.Q_Romaneio, "CODIGO_VEICULO"); },
    "Veículo enviado com sucesso!", [](Janela& F) { return "EnviarVeiculo Placa: " + Placa(F); }, Romaneio,
    Janela::EnvioTrafegus::SoAceite, false, true, "Atenção! Falha no Envio de Veículo - "};
const Janela::EnvioTrafegus kEnvioMotorista = {
    "Enviando Motorista", "EnviarMotorista",
    [](Janela& F) {
        return Cadastro("motorista", {{"cpf_motorista", Campo(F.Q_Romaneio, "CPF_CNPJ_MOTORISTA")},
                                      {"nome", Campo(F.Q_Romaneio, "NOME")}});
    },
    "codigo_motorista", kGravaPessoa, EntidadeMotorista, "Motorista enviado com sucesso!",
    [](Janela& F) { return "EnviarMotorista Romaneio: " + Romaneio(F); }, EntidadeMotorista,
    Janela::EnvioTrafegus::AceiteERecusa, false, true, "Atenção! Falha no Envio do Motorista - "};
// The assistant's new code comes back in "codigo_embarcador". A refusal shows its line and is
// logged, yet vErro and the cleared vMsgRetorno stay as they are.
const Janela::EnvioTrafegus kEnvioAjudante = {
    "Enviando ajudante", "EnviarAjudante",
    [](Janela& F) {
        return Cadastro("ajudante", {{"cpf_ajudante", Campo(F.Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR")},
                                     {"nome", Campo(F.Q_BuscaAjudanteRomaneio, "ENTREGADOR_NOME")}});
    },
    "codigo_embarcador", kGravaPessoa, EntidadeAjudante, "Ajudante enviado com sucesso!",
    [](Janela& F) { return "EnviarAjudante Romaneio: " + Romaneio(F); }, EntidadeAjudante, Janela::EnvioTrafegus::Sempre,
    true, false, "Atenção! Falha no Envio do Ajudante - ", false};
// The carrier is sent as "pjur" in every case, with the company name in both name members. It
// stores no code, so the update and its key are null.
const Janela::EnvioTrafegus kEnvioTransportador = {
    "Enviando Transportador", "EnviarTransportador",
    [](Janela& F) {
        const std::string razao = Campo(F.Q_InserirViagemTrafegus, "RAZAO_SOCIAL");
        return Cadastro("transportador", {{"documento_transportador", Documento(F)},
                                          {"tipo_pessoa", "pjur"},
                                          {"nome", razao},
                                          {"razao_social", razao}});
    },
    "codigo_transportador", nullptr, nullptr, "Transportador enviado com sucesso!",
    [](Janela& F) { return "EnviarTransportador Romaneio: " + Romaneio(F); }, Documento,
    Janela::EnvioTrafegus::AceiteERecusa, true, true, "Atenção! Falha no Envio do Transportador - "};

const Janela::AtualizacaoTrafegus kAtualizaVeiculo = {
    "Atualizando veículo", "AtualizarVeiculo", Placa,
    [](Janela& F) { return Json{{"placa", Placa(F)}, {"tipo_veiculo", Campo(F.Q_Romaneio, "TIPO_RODADO")}}; },
    "codigo", true, kGravaVeiculo, [](Janela& F) { return Campo(F.Q_Romaneio, "CODIGO_VEICULO"); }, true, nullptr};
// The URL key is the ID_MOTORISTA_TRAFEGUS held by Q_Romaneio, unlike the search, which uses the
// CPF. The vehicle and the assistant are addressed by the same key as in their searches.
const Janela::AtualizacaoTrafegus kAtualizaMotorista = {
    "Atualizando motorista", "AtualizarMotorista", [](Janela& F) { return Campo(F.Q_Romaneio, "ID_MOTORISTA_TRAFEGUS"); },
    [](Janela& F) {
        return Json{{"cpf_motorista", Campo(F.Q_Romaneio, "CPF_CNPJ_MOTORISTA")}, {"nome", Campo(F.Q_Romaneio, "NOME")}};
    },
    "codigo", false, kGravaPessoa, EntidadeMotorista, true, "Atenção! Falha na Atualização do Motorista - "};
const Janela::AtualizacaoTrafegus kAtualizaAjudante = {
    "Atualizando judante", "AtualizarAjudante",
    [](Janela& F) { return Campo(F.Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR"); },
    [](Janela& F) {
        return Json{{"cpf_ajudante", Campo(F.Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR")},
                    {"nome", Campo(F.Q_BuscaAjudanteRomaneio, "ENTREGADOR_NOME")}};
    },
    "codigo_embarcador", false, kGravaPessoa, EntidadeAjudante, false, "Atenção! Falha na Atualização do Ajudante - "};

// The request body is constant; the trip it applies to is named in the URL alone.
const Janela::MudancaViagem kEfetivacao = {
    "Efetivando Viagem", "AtualizarViagem", R"( {"status_viagem": {"id_novo_status": 1}})", "2",
    "Viagem Efetivada com sucesso!", "Efetivando viagem", true, "efetivarviagem", "Efetivando viagem Pendente",
    "Atenção! Falha na efetivação da viagem - ", ""};
const Janela::MudancaViagem kCancelamento = {
    "CancelarViagem", "CancelarViagem", R"( {"status_viagem": {"id_novo_status": 2}})", "3",
    "Viagem Cancelada com sucesso!", "Cancelamento viagem", false, "CancelarViagem", "Cancelamento viagem Pendente",
    "Atenção! Falha no cancelamento da viagem - ", ", verique no console de integração"};

}

void TF_IntegracaoMonitoramentoViagens::PreparaConsultasTrafegus()
{
    // LEFT JOINs keep the manifest's row even when it has no carrier, driver or assistant, so
    // POSSUI_ENTREGADOR can still be read. DECODE matches NULL with NULL: both assistant codes
    // empty give 0, either one filled gives 1.
    Q_BuscaAjudanteRomaneio.SQL().SetStrings({
        "SELECT T.RAZAO_SOCIAL, M.NOME MOTORISTA_NOME, ",
        "       A1.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ CPF_CNPJ_ENTREGADOR, A1.NOME ENTREGADOR_NOME, ",
        "       A2.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR2, E2.CPF_CNPJ CPF_CNPJ_ENTREGADOR2, A2.NOME ENTREGADOR_NOME2, ",
        "       SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(R.CODIGO_VEICULO), 1, 100) VEICULO_DESCRICAO, ",
        "       DECODE(R.CODIGO_ENTREGADOR, NULL, DECODE(R.CODIGO_ENTREGADOR2, NULL, 0, 1), 1) POSSUI_ENTREGADOR ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA ",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO A1 ON A1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR ",
        "  LEFT JOIN TALVO_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = A1.ID_ENTIDADE ",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO A2 ON A2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2 ",
        "  LEFT JOIN TALVO_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = A2.ID_ENTIDADE ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    // VIAG_TTRA_CODIGO counts the invoices whose destination state differs from the origin: none
    // gives '1', one or more gives '2'. The inner join to the invoices means a manifest without
    // any yields no row, and CorpoViagem then builds an empty trip. D in the number mask is the
    // session's decimal character, so the value may arrive as '1234,50'. Passing company 0
    // switches the company filter off.
    Q_InserirViagemTrafegus.SQL().SetStrings({
        "SELECT R.SEQUENCIAL_ROMANEIO VIAG_CODIGO_EXTERNO, ",
        "       DECODE(SUM(CASE WHEN NS.UF_DEST <> NS.UF THEN 1 ELSE 0 END), 0, '1', '2') VIAG_TTRA_CODIGO, ",
        "       PA.CODIGO_PGR_PADRAO VIAG_PGPG_CODIGO, T.CGC DOCUMENTO_TRANSPORTADOR, T.RAZAO_SOCIAL, T.ID_ENTIDADE, ",
        "       TO_CHAR(SUM(NVL(NS.VALOR_TOTAL, 0)), 'FM9999999999990D00') VIAG_VALOR_CARGA ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) ",
        "   AND NVL(R.SITUACAO, ' ') <> 'C' ",
        " GROUP BY R.SEQUENCIAL_ROMANEIO, PA.CODIGO_PGR_PADRAO, T.CGC, T.RAZAO_SOCIAL, T.ID_ENTIDADE ",
    });
    // Inner join: a manifest without a vehicle gives no row, and the trip goes with an empty
    // "veiculos" list. The driver's query below behaves the same way.
    Q_VeiculoTrafegus.SQL().SetStrings({
        "SELECT E.NUMERO_PLACA PLACA, E.UF_PLACA ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
    });
    Q_MotoristaTrafegus.SQL().SetStrings({
        "SELECT F.NOME MOTORISTA_NOME, EN.CPF_CNPJ CPF_MOTO ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA ",
        "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    // The address is the company's own, but its coordinates come from the customer with the same
    // CGC. Without such a customer the LEFT JOIN keeps the row and both coordinates are empty.
    Q_OrigemEmpresaTrafegus.SQL().SetStrings({
        "SELECT R.SEQUENCIAL_ROMANEIO, E.NOME_FANTASIA, E.ENDERECO, E.CEP, E.NUMERO, E.BAIRRO, E.CIDADE, E.UF, ",
        "       C.LATITUDE REFE_LATITUDE, C.LONGITUDE REFE_LONGITUDE, C.CODIGO_CLIENTE ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CGC = E.CGC ",
        " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
        "   AND R.CODIGO_EMPRESA = :codigo_empresa ",
    });
    // Accents are replaced first and the name is then cut to 30 characters; the stops and the
    // destination share this column.
    const std::string fantasia = "SUBSTR(" + Plano("E.NOME_FANTAZIA") + ", 1, 30) NOME_FANTASIA, ";
    // The GROUP BY merges orders of one customer with the same place and loading order into a
    // single stop. Two orders that differ in ORDEM_CARREGAMENTO stay two stops. A column added to
    // kColunasLocal must also be listed in this GROUP BY, or Oracle rejects the query.
    Q_LocalEntregaTrafegus.SQL().SetStrings(Junta(
        {"SELECT E.CODIGO_CLIENTE, " + fantasia + LinhaEndereco() + " ENDERECO, ", kColunasLocal},
        Junta(EntregasSemExportacao(),
              {" GROUP BY E.CODIGO_CLIENTE, E.ORDEM_CARREGAMENTO, E.SEQUENCIAL_LOCAL_ENTREGA, E.NOME_FANTAZIA, E.CGC, ",
               "          E.ENDERECO_LOCAL, E.NUMERO_LOCAL, E.BAIRRO_LOCAL, E.CIDADE_LOCAL, E.UF_LOCAL, E.CEP_LOCAL, ",
               "          E.LATITUDE_LOCAL, E.LONGITUDE_LOCAL, CI.CODIGO_MUNICIPIO_IBGE ",
               " ORDER BY E.ORDEM_CARREGAMENTO "})));
    // The ordering sits in an inner query because Oracle assigns ROWNUM before it sorts; with both
    // at one level an arbitrary row would be kept. The row taken is the one with the lowest
    // ORDEM_CARREGAMENTO. Its address is neither cut nor joined with the number, unlike that of
    // the stops.
    Q_ClienteUltimaEntregaTrafegus.SQL().SetStrings(Junta(
        {"SELECT * FROM (SELECT E.NOME_FANTAZIA, " + fantasia + Plano("E.ENDERECO_LOCAL") + " ENDERECO, ",
         kColunasLocal},
        Junta(EntregasSemExportacao(), {" ORDER BY E.ORDEM_CARREGAMENTO) WHERE ROWNUM = 1 "})));
    // A CT-e reached through two invoices of its order is listed once.
    Q_ConhecimentosTrafegus.SQL().SetStrings(Junta(
        {"SELECT DISTINCT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE "},
        Junta(ConhecimentosDasNotas({}), {"   AND NS.CODIGO_CLIENTE = :CODIGO_CLIENTE "})));
    // Runs once per CT-e, with ID_CTE bound by ConhecimentosTrafegus. The column aliases are the
    // names read there.
    Q_NFeConhecimentosTrafegus.SQL().SetStrings(Junta(
        {"SELECT NF.NUMERO_DOCUMENTO VNFI_NUMERO, NS.SEQUENCIAL_PEDIDO VNFI_PEDIDO, NF.VALOR_TOTAL VNFI_VALOR "},
        Junta(ConhecimentosDasNotas({"  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "}),
              {"   AND C.ID_CTE = :ID_CTE "})));
    // Returns the same three columns as Q_ConhecimentosTrafegus, since ConhecimentosTrafegus reads
    // either query by name. The order table is joined just for the sort, again inside the inner
    // query so that ROWNUM = 1 keeps the lowest loading order.
    Q_ConhecimentoUltimaEntregaTrafegus.SQL().SetStrings(Junta(
        {"SELECT * FROM (SELECT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, C.ID_CTE "},
        Junta(ConhecimentosDasNotas({"  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL ",
                                     "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "}),
              {" ORDER BY PE.ORDEM_CARREGAMENTO) WHERE ROWNUM = 1 "})));
}

// Runs one of the two code updates in a query of its own, so the form's open queries keep their
// rows. Callers invoke it inside their try block, so an exception raised here takes their failure
// path. A key that matches no row changes nothing and is not reported.
void TF_IntegracaoMonitoramentoViagens::GravaCodigoTrafegus(const char* Sql, const std::string& Codigo,
                                                            const std::string& Chave)
{
    Query grava("Q_CodigoTrafegus", "Data_Base");
    grava.SQL().Add(Sql);
    grava.ParamByName("CODIGO").SetAsString(Codigo);
    grava.ParamByName("CHAVE").SetAsString(Chave);
    grava.ExecSQL();
}

// Common flow of the registry searches: look up the resource, ask for the record by its key, then
// either store the code found or hand over to the matching send. A record that is not found is a
// normal outcome; a failure is recorded, shown and rethrown to the caller.
bool TF_IntegracaoMonitoramentoViagens::Busca(const BuscaTrafegus& B, const std::string& ARecurso, double AIdAPI)
{
    exibirLog(B.inicio, clBlack);
    // Has to precede the URL and the identifier, because the carrier's chaveUrl reads this query.
    if (B.abreTransportador)
        AbreDoRomaneio(Q_InserirViagemTrafegus);
    // This stands outside the try, so a resource that is not set up ends the operation without a
    // failure entry.
    if (!RecursoParametrizado(ARecurso, AIdAPI, B.registro, B.recursoLevanta))
        platform::db::Abort();
    // The key is appended without a separator, so the configured RECURSO must already end where
    // the key begins, for example in "/" or "=".
    const std::string url = Q_ParametrosIntegracao.FieldByName("RECURSO").AsString() +
                            platform::net::UrlEncode(B.chaveUrl(*this));
    // Computed before the try so that the catch block can use it as well.
    const std::string identificador = B.identificador(*this);
    try {
        const auto resposta = Executa("GET", url, "{}");
        const int status = static_cast<int>(resposta.status);
        VerificaStatusHTTP(status);
        const Json objeto = Objeto(resposta);
        // Logging before the code is read means that an assistant who is not found also leaves a
        // search entry.
        if (B.logSempre)
            GravaLogMonitoramento(ARecurso, CONSULTA, AIdAPI, status, B.chaveLog(*this), url, resposta.body,
                                  identificador);
        // An empty code is the test for "not found", whatever else the answer contains.
        const std::string codigo = getCamposJsonString(resposta.body, "codigo");
        if (codigo.empty()) {
            exibirLog(B.linhaNaoEncontrado, B.corNaoEncontrado);
            // The send runs inside this try, so a std::exception leaving it is also recorded here,
            // under the search's own failure line.
            const bool enviado = (this->*B.envio)(B.recursoEnvio, AIdAPI);
            return !B.resultadoDoEnvio || enviado;
        }
        exibirLog(B.linhaEncontrado, B.corEncontrado);
        if (B.marcaRetorno)
            vMsgRetorno = "Sucesso";
        // The other searches log once a record is found; the condition avoids a second entry for
        // the assistant.
        if (!B.logSempre)
            GravaLogMonitoramento(ARecurso, CONSULTA, AIdAPI, status, B.chaveLog(*this), url, resposta.body,
                                  identificador);
        // The "found" test used the first "codigo" at any depth, but for the assistant the stored
        // one is the top-level member. The two can differ when a nested object has a "codigo" of
        // its own.
        if (B.grava)
            GravaCodigoTrafegus(B.grava,
                                B.codigoNoTopo ? platform::net::JsonScalarText(objeto.value("codigo", Json())) : codigo,
                                B.chaveGrava(*this));
        return true;
    } catch (const std::exception& e) {
        // A non-zero status means that an answer was received, and its body says more than the
        // exception. With status 0 the exception's text is the only information left.
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), B.registro, B.envioFalha, identificador);
        if (B.marcaRetorno)
            vMsgRetorno = "Falha";
        exibirLog(B.linhaFalha + retorno, clRed);
        // Rethrown after the record is made, so EnviaTrafegus, which catches nothing, stops at
        // this step.
        throw;
    }
}

// Common flow of the registry sends. It answers true for a refusal as well as for success: the
// caller learns of a refusal from vErro or vMsgRetorno, not from the result. A failure does not
// return but ends in Abort.
bool TF_IntegracaoMonitoramentoViagens::Envio(const EnvioTrafegus& E, const std::string& ARecurso, double AIdAPI)
{
    exibirLog(E.inicio, clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, E.registro))
        platform::db::Abort();
    // Body and identifier are built before the try because the failure record in the catch needs
    // both.
    const std::string corpo = platform::net::ToJsonText(E.corpo(*this));
    const std::string identificador = E.identificador(*this);
    try {
        // Cleared so that an outcome left by an earlier step is not taken for this one's; the
        // assistant's send leaves it empty.
        vMsgRetorno.clear();
        const auto resposta = Executa("POST", Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), corpo);
        // The parsed object is not kept, as the code is read from the raw body below.
        Objeto(resposta);
        const int status = static_cast<int>(resposta.status);
        // The status is a parameter because a refusal is logged with 999 in place of the HTTP
        // status, which may well report success.
        auto grava = [&](int Status) {
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, Status, E.chaveLog(*this), corpo, resposta.body,
                                  identificador);
        };
        if (E.log == EnvioTrafegus::Sempre)
            grava(status);
        // Acceptance is decided by this member and not by comparing the HTTP status.
        const std::string codigo = getCamposJsonString(resposta.body, E.membro);
        if (codigo.empty()) {
            exibirLog("Falha! " + TextoErro(resposta.body, E.erroEscalar), clRed);
            // The "or" keeps an error set by an earlier step; a plain assignment of false would
            // erase it.
            vErro = vErro || E.marcaErro;
            if (E.marcaRetorno)
                vMsgRetorno = "Falha";
            if (E.log != EnvioTrafegus::SoAceite)
                grava(999);
            return true;
        }
        // The code is stored before success is shown or logged, so a failed update takes the
        // failure path without a success line.
        if (E.grava)
            GravaCodigoTrafegus(E.grava, codigo, E.chaveGrava(*this));
        exibirLog(E.linhaSucesso, clGreen);
        if (E.marcaRetorno)
            vMsgRetorno = "Sucesso";
        // Sempre has already written this entry above, before the code was read.
        if (E.log != EnvioTrafegus::Sempre)
            grava(status);
        return true;
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), E.registro, corpo, identificador);
        if (E.marcaRetorno)
            vMsgRetorno = "Falha";
        exibirLog(E.linhaFalha + TextoErro(retorno, E.erroEscalar), clRed);
        // No return follows, so this relies on Abort leaving by an exception; if it returned, the
        // function would end without a value.
        platform::db::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI)
{
    return Busca(kBuscaVeiculo, ARecurso, AIdAPI);
}

// Also reached through the member pointer in kBuscaVeiculo, so its signature has to match the
// envio member; the same goes for the other three sends.
bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI)
{
    return Envio(kEnvioVeiculo, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(const std::string& ARecurso, double AIdAPI)
{
    return Busca(kBuscaMotorista, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(const std::string& ARecurso, double AIdAPI)
{
    return Envio(kEnvioMotorista, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(const std::string& ARecurso, double AIdAPI)
{
    return Busca(kBuscaAjudante, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(const std::string& ARecurso, double AIdAPI)
{
    return Envio(kEnvioAjudante, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(const std::string& ARecurso, double AIdAPI)
{
    return Busca(kBuscaTransportador, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(const std::string& ARecurso, double AIdAPI)
{
    return Envio(kEnvioTransportador, ARecurso, AIdAPI);
}

// Common flow of the effect and the cancel. A refusal still answers true, so the result separates
// a failed call from an answered one, not success from refusal. After a failure the cancel answers
// false, while the effect aborts.
bool TF_IntegracaoMonitoramentoViagens::MudaStatusViagem(const MudancaViagem& M, const std::string& ARecurso,
                                                         double AIdAPI)
{
    exibirLog(M.inicio, clBlack);
    // Q_Romaneio is opened again by the function passed in, because the URL needs
    // ID_VIAGEM_TRAFEGUS and InserirViagem may have just written it to the table.
    if (!RecursoParametrizado(ARecurso, AIdAPI, M.registro, false, [this] { AbreDoRomaneio(Q_Romaneio); }))
        platform::db::Abort();
    // The trip's id takes the place of the "id_viagem" marker inside the resource, rather than
    // being appended as in the searches.
    const std::string url = TrocaMarcador(Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), "id_viagem",
                                          Campo(Q_Romaneio, "ID_VIAGEM_TRAFEGUS"));
    try {
        const auto resposta = Executa("PUT", url, M.corpo);
        Objeto(resposta);
        const int status = static_cast<int>(resposta.status);
        // Status 201 alone counts as done; an answer with 200 is shown in red and leaves the
        // stored monitoring status unchanged.
        if (status != 201) {
            exibirLog(resposta.body, clRed);
            if (M.efetivacao) {
                vMsgRetorno = "Falha";
                GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, status, Manifesto(), "{}", resposta.body,
                                      M.identificador);
            }
            return true;
        }
        vStatusCode = 201;
        // The manifest's status changes before the success line and the log, so an exception
        // raised here is reported as a failure although the service has already accepted the
        // change.
        GravaStatusMonitoramento(M.status);
        if (M.efetivacao)
            vMsgRetorno = "Sucesso";
        exibirLog(M.linhaSucesso, clGreen);
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, status, Manifesto(), "{}", resposta.body, M.identificador);
        return true;
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), M.registroFalha, "{}", M.identificadorFalha);
        if (M.efetivacao)
            vMsgRetorno = "Falha";
        exibirLog(M.linhaFalha + retorno + M.sufixoFalha, clRed);
        // vMsgRetorno and the red line are set first, since nothing after the Abort would run.
        if (M.efetivacao)
            platform::db::Abort();
        return false;
    }
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(const std::string& ARecurso, double AIdAPI)
{
    return MudaStatusViagem(kEfetivacao, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(const std::string& ARecurso, double AIdAPI)
{
    return MudaStatusViagem(kCancelamento, ARecurso, AIdAPI);
}

// Common flow of the registry updates: PUT to the record's URL, store the code that comes back and
// log the change under the manifest. It returns true or ends in Abort.
bool TF_IntegracaoMonitoramentoViagens::Atualizacao(const AtualizacaoTrafegus& A, const std::string& ARecurso,
                                                    double AIdAPI)
{
    exibirLog(A.inicio, clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, A.registro))
        platform::db::Abort();
    // As in the searches, the encoded key follows RECURSO directly, with no separator added.
    const std::string url = Q_ParametrosIntegracao.FieldByName("RECURSO").AsString() +
                            platform::net::UrlEncode(A.chaveUrl(*this));
    const std::string corpo = platform::net::ToJsonText(A.corpo(*this));
    try {
        const auto resposta = Executa("PUT", url, corpo);
        const Json objeto = Objeto(resposta);
        const int status = static_cast<int>(resposta.status);
        // Thrown so that any status other than 200 shares the catch block below, where the
        // register, the screen line and the Abort are handled.
        if (status != 200)
            throw std::runtime_error(resposta.body);
        // With primeiroEscalar the member may be nested in the answer; otherwise it must be at the
        // top level, and a missing one is passed on as a null Json.
        GravaCodigoTrafegus(A.grava,
                            A.primeiroEscalar ? getCamposJsonString(resposta.body, A.membro)
                                              : platform::net::JsonScalarText(objeto.value(A.membro, Json())),
                            A.chaveGrava(*this));
        GravaLogMonitoramento(ARecurso, ALTERACAO, AIdAPI, status, Manifesto(), corpo, resposta.body, Manifesto());
        if (A.repeteInicio)
            exibirLog(A.inicio, clBlack);
        return true;
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), A.registro, corpo, Manifesto());
        // Null for the vehicle: its failure is still registered above and still aborts.
        if (A.linhaFalha)
            exibirLog(A.linhaFalha + retorno, clRed);
        platform::db::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(const std::string& ARecurso, double AIdAPI)
{
    return Atualizacao(kAtualizaVeiculo, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(const std::string& ARecurso, double AIdAPI)
{
    return Atualizacao(kAtualizaMotorista, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(const std::string& ARecurso, double AIdAPI)
{
    return Atualizacao(kAtualizaAjudante, ARecurso, AIdAPI);
}

// Builds one entry per CT-e of the given query, each with its invoices. Stops and destination both
// use it, so the query passed must offer NUMERO_DOCUMENTO, VALOR_PRESTACAO_SERVICO_TOTAL and
// ID_CTE. It moves that query to its end.
Json TF_IntegracaoMonitoramentoViagens::ConhecimentosTrafegus(Query& Conhecimentos)
{
    Json lista = Json::array();
    for (Conhecimentos.First(); !Conhecimentos.Eof(); Conhecimentos.Next()) {
        // Reopened for each CT-e with its own ID_CTE. The loop below has no First() because it
        // starts on the freshly opened row.
        AbreDoRomaneio(Q_NFeConhecimentosTrafegus, {{"ID_CTE", Campo(Conhecimentos, "ID_CTE")}});
        Json notas = Json::array();
        for (Query& nfe = Q_NFeConhecimentosTrafegus; !nfe.Eof(); nfe.Next())
            notas.push_back({{"vnfi_numero", Campo(nfe, "VNFI_NUMERO")},
                             {"vnfi_pedido", Campo(nfe, "VNFI_PEDIDO")},
                             {"vnfi_valor", Campo(nfe, "VNFI_VALOR")}});
        // "notas_fiscais" is present even when no invoice was found, as an empty list.
        lista.push_back({{"vlco_numero", Campo(Conhecimentos, "NUMERO_DOCUMENTO")},
                         {"vlco_valor", Campo(Conhecimentos, "VALOR_PRESTACAO_SERVICO_TOTAL")},
                         {"notas_fiscais", std::move(notas)}});
    }
    return lista;
}

// Reads the current row and does not move the query. Origem selects the column names, since the
// company's query names them differently. It also changes the content of "cida_descricao_ibge":
// the city's name for the origin, its IBGE code for the stops and the destination.
Json TF_IntegracaoMonitoramentoViagens::LocalTrafegus(Query& Local, bool Origem)
{
    return {{"vloc_descricao", Campo(Local, "NOME_FANTASIA")},
            {"logradouro", Campo(Local, "ENDERECO")},
            {"complemento", ""},
            {"cep", Campo(Local, "CEP")},
            {"numero", Campo(Local, "NUMERO")},
            {"bairro", Campo(Local, "BAIRRO")},
            {"cida_descricao_ibge", Campo(Local, Origem ? "CIDADE" : "CODIGO_MUNICIPIO_IBGE")},
            {"sigla_estado", Campo(Local, Origem ? "UF" : "ESTADO")},
            {"pais", ""},
            {"refe_latitude", Campo(Local, Origem ? "REFE_LATITUDE" : "LATITUDE")},
            {"refe_longitude", Campo(Local, Origem ? "REFE_LONGITUDE" : "LONGITUDE")}};
}

// Turns the open queries into the trip's JSON. InserirViagem must have opened the header, vehicle,
// driver, origin and destination queries just before, as the loops here do not rewind; Q_Romaneio
// must be open as well. The stops and the CT-e queries are opened here.
Json TF_IntegracaoMonitoramentoViagens::CorpoViagem()
{
    Json viagem = Json::object();
    Query& cabecalho = Q_InserirViagemTrafegus;
    // Without a header row the trip stays an empty object, and the body sent is {"viagem": [{}]}.
    if (!cabecalho.IsEmpty()) {
        // The JSON names are the column names in lower case, so one list serves both:
        // "viag_ttra_codigo" is read from VIAG_TTRA_CODIGO.
        for (const char* coluna : {"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo", "documento_transportador"})
            viagem[coluna] = Campo(cabecalho, platform::text::UpperCase(coluna).c_str());
        // Undoes the decimal comma that the query's mask may produce: "1234,50" becomes "1234.50".
        // The mask has no thousands separator, so no other comma can occur.
        viagem["viag_valor_carga"] = platform::text::StringReplace(Campo(cabecalho, "VIAG_VALOR_CARGA"), ",", ".");
        viagem["veiculos"] = Json::array();
        for (Query& v = Q_VeiculoTrafegus; !v.Eof(); v.Next())
            viagem["veiculos"].push_back({{"placa", Campo(v, "PLACA")}});
        viagem["motoristas"] = Json::array();
        for (Query& m = Q_MotoristaTrafegus; !m.Eof(); m.Next())
            viagem["motoristas"].push_back({{"cpf_moto", Campo(m, "CPF_MOTO")}});
        const auto agora = platform::text::Now();
        // Times are counted in days, so 600.0 / 86400.0 is ten minutes. The end is one day after
        // the same instant, which leaves a window of 23 hours and 50 minutes.
        viagem["viag_previsao_inicio"] = DataHoraIsoComFuso(agora + 600.0 / 86400.0);
        viagem["viag_previsao_fim"] = DataHoraIsoComFuso(agora + 1.0);
        viagem["coordenadas"] = Campo(Q_Romaneio, "POLYLINE_ROTEIRIZADOR");
        viagem["origem"] = LocalTrafegus(Q_OrigemEmpresaTrafegus, true);
        viagem["locais"] = Json::array();
        AbreDoRomaneio(Q_LocalEntregaTrafegus);
        for (Query& l = Q_LocalEntregaTrafegus; !l.Eof(); l.Next()) {
            Json local = LocalTrafegus(l, false);
            // Filtered by customer and not by delivery place, so two stops of one customer list
            // the same CT-e.
            AbreDoRomaneio(Q_ConhecimentosTrafegus, {{"CODIGO_CLIENTE", Campo(l, "CODIGO_CLIENTE")}});
            // The member is left out when the customer has no CT-e, rather than sent as an empty
            // list.
            if (!Q_ConhecimentosTrafegus.IsEmpty())
                local["conhecimentos"] = ConhecimentosTrafegus(Q_ConhecimentosTrafegus);
            viagem["locais"].push_back(std::move(local));
        }
        Json destino = LocalTrafegus(Q_ClienteUltimaEntregaTrafegus, false);
        // At most one CT-e comes from this query, so the destination carries one entry or no
        // "conhecimentos" member.
        AbreDoRomaneio(Q_ConhecimentoUltimaEntregaTrafegus);
        if (!Q_ConhecimentoUltimaEntregaTrafegus.IsEmpty())
            destino["conhecimentos"] = ConhecimentosTrafegus(Q_ConhecimentoUltimaEntregaTrafegus);
        viagem["destino"] = std::move(destino);
    }
    return Json{{"viagem", Json::array({std::move(viagem)})}};
}

// Sends the trip and, once accepted, ties the manifest to it. Like the registry sends it answers
// true on a refusal, with vErro set, so callers must check that flag. The parameters come in the
// opposite order to the other operations.
bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double AIdAPI, const std::string& ARecurso)
{
    exibirLog("Enviando Viagem", clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, "InserirViagem"))
        platform::db::Abort();
    // CorpoViagem reads these queries from their first row, so they are opened here, right before
    // it runs.
    for (Query* consulta : {&Q_InserirViagemTrafegus, &Q_VeiculoTrafegus, &Q_MotoristaTrafegus,
                            &Q_OrigemEmpresaTrafegus, &Q_ClienteUltimaEntregaTrafegus})
        AbreDoRomaneio(*consulta);
    // The same indented text is sent, logged and, on failure, registered.
    const std::string corpo = CorpoViagem().dump(2);
    const std::string identificador = "InserirViagem Romaneio: " + Manifesto();
    // Declared outside the try for the catch block's message. It is still empty when the failure
    // comes before the answer's errors are read.
    std::string erros;
    try {
        vMsgRetorno.clear();
        const auto resposta = Executa("POST", Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), corpo);
        const Json objeto = Objeto(resposta);
        const int status = static_cast<int>(resposta.status);
        VerificaStatusHTTP(status);
        // Read ahead of the code, but shown only on a refusal or a later failure; an accepted trip
        // that carries messages does not display them.
        erros = ListaErros(objeto);
        const std::string codigo = getCamposJsonString(resposta.body, "cod_viagem");
        // A missing "cod_viagem" means that the trip was refused, even if the HTTP status passed
        // the check above.
        if (codigo.empty()) {
            if (!erros.empty())
                exibirLog(erros, clRed);
            vErro = true;
            vMsgRetorno = "Falha";
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, 999, Manifesto(), corpo, resposta.body, identificador);
            return true;
        }
        vStatusCode = status;
        Query grava("Q_ViagemTrafegus", "Data_Base");
        // Status and trip id are written in one statement, so the manifest does not show a sent
        // trip without the id that AtualizarViagem and CancelarViagem put in their URLs.
        grava.SQL().SetStrings({
            "UPDATE TALVO_VEN.ROMANEIO ",
            "   SET STATUS_MONITORAMENTO = :STATUS_MONITORAMENTO, ID_VIAGEM_TRAFEGUS = :ID_VIAGEM_TRAFEGUS ",
            " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
        });
        grava.ParamByName("STATUS_MONITORAMENTO").SetAsString("1");
        grava.ParamByName("ID_VIAGEM_TRAFEGUS").SetAsString(codigo);
        grava.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
        grava.ExecSQL();
        exibirLog("Viagem enviado com sucesso!", clGreen);
        vMsgRetorno = "Sucesso";
        vViagemFaturada = true;
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, status, Manifesto(), corpo, resposta.body, identificador);
        return true;
    } catch (const std::exception&) {
        RegistroFalha(StatusFalha(), "enviarViagem", corpo, identificador);
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha no Envio de Viagem - " + erros, clRed);
        // Passes the failure on, so EnviaTrafegus does not go on to put the trip into effect.
        throw;
    }
}

// The send of layout "T": the registry of the vehicle, driver, assistant (when the manifest has one)
// and carrier, then the trip and its effect; a step that sets vErro skips the rest.
void TF_IntegracaoMonitoramentoViagens::EnviaTrafegus(double AIdAPI)
{
    // Opened first because the assistant's search and send read this row without opening it
    // themselves.
    AbreDoRomaneio(Q_BuscaAjudanteRomaneio);
    const bool ajudante = Q_BuscaAjudanteRomaneio.FieldByName("POSSUI_ENTREGADOR").AsInteger() == 1;
    // The order of the rows is the order of execution. The trip follows after the loop, so
    // vehicle, driver, assistant and carrier have been looked up or registered before it is sent.
    const struct {
        const char* recurso;
        bool (TF_IntegracaoMonitoramentoViagens::*passo)(const std::string&, double);
    } cadastros[] = {
        {"BuscarVeiculo", &TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus},
        {"BuscarMotorista", &TF_IntegracaoMonitoramentoViagens::BuscarMotorista},
        {"BuscarAjudante", &TF_IntegracaoMonitoramentoViagens::BuscarAjudante},
        {"BuscarTransportador", &TF_IntegracaoMonitoramentoViagens::BuscarTransportador},
    };
    for (const auto& c : cadastros) {
        // The assistant's step is recognised by its member pointer, so it can change position in
        // the table without touching this test.
        if (c.passo == &TF_IntegracaoMonitoramentoViagens::BuscarAjudante && !ajudante)
            continue;
        // vErro is tested before the call, which stops the sequence after a refused send even
        // though that step answered true.
        if (vErro || !(this->*c.passo)(c.recurso, AIdAPI))
            return;
    }
    // The second test of vErro is needed because InserirViagem returns true for a refused trip and
    // reports it through that flag; without it, a trip that does not exist would be put into
    // effect.
    if (vErro || !InserirViagem(AIdAPI, "InserirViagem") || vErro)
        return;
    AtualizarViagem("AtualizarViagem", AIdAPI);
}
