// The route-planner exchange of the trip-monitoring form: the planned routes brought back as load
// manifests with their orders, and the cancel of a planner return.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "core/U_TALVO.h"

#include "integrations/Webhooks_API_Conn.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"

#include <stdexcept>

using platform::db::Query;
using platform::net::Json;
using platform::net::JsonScalarText;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// Name of the shared connection. Statements under this name run inside the transaction that
// ImportaRota opens on it.
const char* const kBanco = "Data_Base";

platform::db::Database& Compartilhada()
{
    platform::db::Database* banco = platform::db::Database::Find(kBanco);
    if (!banco)
        throw std::runtime_error("Não foi possível conectar ao banco de dados.");
    return *banco;
}

// A planner answer is accepted with status 200 and its member "success" reading "true".
bool AceiteRavex(const platform::net::HttpResponse& Resposta, const Json& Objeto)
{
    return Resposta.status == 200 && Objeto.contains("success") && JsonScalarText(Objeto["success"]) == "true";
}

// The "data" list of an accepted answer; an answer without one is refused.
const Json& Lista(const platform::net::HttpResponse& Resposta, const Json& Objeto)
{
    // The tests run left to right, so "data" is indexed only once it is known to be there. The
    // result refers into Objeto and lasts only as long as that object.
    if (!AceiteRavex(Resposta, Objeto) || !Objeto.contains("data") || !Objeto["data"].is_array())
        throw std::runtime_error(Resposta.body);
    return Objeto["data"];
}

// Gives empty text for a missing member or a value that is not an object, so callers test for
// empty text instead of handling an error.
std::string Membro(const Json& Objeto, const char* Nome)
{
    return Objeto.is_object() && Objeto.contains(Nome) ? JsonScalarText(Objeto[Nome]) : std::string();
}

// Codes and sequence numbers are held as double. The cast drops the decimals, so 57.0 gives "57"
// where std::to_string on the double would give "57.000000".
std::string Numero(double Valor)
{
    return std::to_string(static_cast<long long>(Valor));
}

using Parametros = std::initializer_list<std::pair<const char*, platform::text::Variant>>;

void Prepara(Query& Consulta, const std::vector<std::string>& Sql, Parametros Valores)
{
    Consulta.SQL().SetStrings(Sql);
    for (const auto& [nome, valor] : Valores)
        Consulta.ParamByName(nome).SetValue(valor);
}

// Banco picks the connection by name. The default puts the statement inside the transaction
// ImportaRota has open on the shared connection; another name keeps it out of that transaction.
void ExecutaSql(const std::vector<std::string>& Sql, Parametros Valores, const char* Banco = kBanco)
{
    Query comando("Q_Roteirizador", Banco);
    Prepara(comando, Sql, Valores);
    comando.ExecSQL();
}

bool TemLinha(const std::vector<std::string>& Sql, Parametros Valores)
{
    Query consulta("Q_Roteirizador", kBanco);
    Prepara(consulta, Sql, Valores);
    consulta.Open();
    return !consulta.IsEmpty();
}

}

// Gives the vehicle code for a plate, or records an inconsistency and aborts, and then ImportaRota
// does not reach its Commit. SequencialRomaneio is a number already drawn whose manifest row does
// not exist yet; here it only labels the inconsistency.
int TF_IntegracaoMonitoramentoViagens::LocalizaVeiculoPorPlaca(const std::string& Placa, double CodigoEmpresa,
                                                               double SequencialRomaneio)
{
    Query veiculo("Q_VeiculoPlaca", kBanco);
    // Both sides lose hyphens and spaces before the comparison: "ABC-1234" becomes "ABC 1234" and
    // then "ABC1234", so it matches a plate stored as "ABC1234". Letter case is not changed. A
    // vehicle whose ATIVO_INATIVO is not 'A' counts as not registered.
    veiculo.SQL().SetStrings({
        "SELECT E.CODIGO_EQUIPAMENTO ",
        "  FROM TALVO_FRO.EQUIPAMENTO E ",
        "  LEFT JOIN TALVO_FIS.BEM B ON B.ID_BEM = E.ID_BEM ",
        "  LEFT JOIN TALVO_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO ",
        " WHERE E.ATIVO_INATIVO = 'A' ",
        "   AND REPLACE(TRIM(REPLACE(E.NUMERO_PLACA, '-', ' ')), ' ', '') = ",
        "       REPLACE(TRIM(REPLACE(:placa, '-', ' ')), ' ', '') ",
    });
    veiculo.ParamByName("placa").SetAsString(Placa);
    veiculo.Open();
    if (!veiculo.IsEmpty())
        return veiculo.FieldByName("CODIGO_EQUIPAMENTO").AsInteger();
    // The inconsistency is written beside the shared connection, so the abort below leaves it.
    platform::db::Database conexao("ConexaoRoteirizador");
    Webhooks_API_Conn::AbreConexaoIntegracao(conexao);
    // The last argument repeats the name given to conexao above, which is how the statement finds
    // that connection, so the two texts must stay equal.
    ExecutaSql({"INSERT INTO TALVO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, ",
                "       DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, DATA_IMPORTACAO, SEQUENCIAL_PEDIDO, PLACA) ",
                "VALUES (:id_inconsistencia, :sequencial_romaneio, ",
                "        'Veículo não cadastrado.', :codigo_empresa, :data_importacao, 0, :placa) "},
               {{"id_inconsistencia", Sequence("TALVO_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON")},
                {"sequencial_romaneio", SequencialRomaneio},
                {"codigo_empresa", CodigoEmpresa},
                {"data_importacao", U_TALVO::DataHoraServidor()},
                {"placa", Placa}},
               "ConexaoRoteirizador");
    exibirLog("Atenção! Veículo não cadastrado, verifique no console de integração", clRed);
    platform::db::Abort();
}

// True means that the order must be refused and that the reason is already on the console. An
// order number the table does not have gets the same answer as an order of another company.
bool TF_IntegracaoMonitoramentoViagens::PedidoForaDaEmpresa(double CodigoEmpresa, double SequencialPedido)
{
    if (TemLinha({"SELECT 1 FROM TALVO_VEN.PEDIDO ",
                  " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND CODIGO_EMPRESA = :codigo_empresa "},
                 {{"sequencial_pedido", SequencialPedido}, {"codigo_empresa", CodigoEmpresa}}))
        return false;
    exibirLog("Pedido não é da empresa corrente", clRed);
    return true;
}

// The join asks for an existing manifest row, so an order whose manifest number points to no row
// counts as free. The query runs on the shared connection and also sees links made earlier in the
// open transaction: an order listed twice in one route is linked the first time and refused the
// second.
bool TF_IntegracaoMonitoramentoViagens::PedidoVinculadoRomaneio(double CodigoEmpresa, double SequencialPedido)
{
    if (!TemLinha({"SELECT 1 FROM TALVO_VEN.PEDIDO P ",
                   "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
                   " WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido AND P.CODIGO_EMPRESA = :codigo_empresa "},
                  {{"sequencial_pedido", SequencialPedido}, {"codigo_empresa", CodigoEmpresa}}))
        return false;
    exibirLog("Pedido já está vinculado a um romaneio", clRed);
    return true;
}

// Cancelled here means SITUACAO 'C' or 'R'. SequencialRomaneio is used only in the message. Unlike
// the two checks above, a true answer makes obterItensRota skip the order without ending the
// fetch.
bool TF_IntegracaoMonitoramentoViagens::PedidoCancelado(double CodigoEmpresa, double SequencialPedido,
                                                        double SequencialRomaneio)
{
    if (!TemLinha({"SELECT 1 FROM TALVO_VEN.PEDIDO ",
                   " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND CODIGO_EMPRESA = :codigo_empresa ",
                   "   AND SITUACAO IN ('C', 'R') "},
                  {{"sequencial_pedido", SequencialPedido}, {"codigo_empresa", CodigoEmpresa}}))
        return false;
    exibirLog("O Pedido " + Numero(SequencialPedido) + " está cancelado e não será vinculado ao Romaneio " +
                  Numero(SequencialRomaneio),
              clRed);
    return true;
}

// The routes of the day that starts at the resource's pointer.
std::string TF_IntegracaoMonitoramentoViagens::UrlJanelaRotas()
{
    const platform::text::DateTime inicio =
        platform::text::StrToDateTime(Q_ParametrosIntegracao.FieldByName("DATAINICIAL").AsString());
    // The parameters are appended directly, so RECURSO has to bring its own separator at the end.
    // One DateTime unit is a day: a start at 08:00 gives an end at 08:00 on the next day.
    return Q_ParametrosIntegracao.FieldByName("RECURSO").AsString() + "pDataInicial=" + DataHoraIso(inicio) +
           "&pDataFinal=" + DataHoraIso(inicio + 1.0);
}

// Fetches the route list of the window and imports it route by route. A refused or failed list
// leaves through Abort with its details stored by RegistroFalha, so whenever this method returns,
// it returns true.
bool TF_IntegracaoMonitoramentoViagens::obterRotas(const std::string& ARecurso, double AIdAPI)
{
    exibirLog("Localizando Rotas", clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, "obterRotas"))
        platform::db::Abort();
    // Kept now because the item fetch inside ImportaRota moves Q_ParametrosIntegracao to another
    // resource, while the pointer update at the end needs the row of this one.
    const double idRecurso = Q_ParametrosIntegracao.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
    platform::net::HttpResponse resposta;
    Json objeto;
    try {
        resposta = Executa("GET", UrlJanelaRotas(), "{}");
        objeto = Objeto(resposta);
        // A refused list is logged with its own answer's status, not the one an earlier step left.
        if (!AceiteRavex(resposta, objeto))
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, StatusFalha(), Membro(objeto, "id"), "{}", resposta.body,
                                  "Rotas Pendente");
        // Called for its check alone: a refused answer, or one without a list, throws into the
        // catch below.
        Lista(resposta, objeto);
    } catch (const std::exception&) {
        RegistroFalha(StatusFalha(), "obterRotas", "{}", "Atualização de Rotas Pendente");
        exibirLog("Atenção! Falha na Atualização de Rotas", clRed);
        platform::db::Abort();
    }
    vStatusCode = 200;
    const std::string chave = Membro(objeto, "id");
    std::string identificador = "Roteirização id: " + vIdRota + " concluída...";
    if (objeto["data"].empty())
        exibirLog("Nenhuma Roteirização Disponível...", clHighlight);
    else
        exibirLog("Rotas Localizadas", clBlack);
    for (const Json& rota : objeto["data"]) {
        // A false answer ends the fetch without the final log row and without moving the pointer.
        // With routes 1, 2 and 3 and a refused order in 2, routes 1 and 2 are committed and 3 is
        // not reached; the next fetch of the same window skips 1 and 2 as imported and goes on to
        // 3.
        if (!ImportaRota(rota, AIdAPI))
            return true;
        identificador = "Roteirização id: " + vIdRota + " concluída...";
        exibirLog(identificador, clGreen);
    }
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, chave, "{}", resposta.body, identificador);
    // GravaLogMonitoramento leaves the pointer of "obterRotas" alone, so it is moved here, once
    // the whole list has gone through. Moved earlier, an abort halfway could leave the remaining
    // routes outside the next window.
    ExecutaSql({"UPDATE TALVO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :ponteiro_integracao ",
                " WHERE ID_INTEGRACAO_RECURSO = :id_integracao_recurso "},
               {{"ponteiro_integracao", platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", platform::text::Now())},
                {"id_integracao_recurso", idRecurso}});
    return true;
}

// One route in a transaction of its own: its return row, its manifest and its accepted orders stay
// together. False when an order was refused, which ends the fetch after this route.
bool TF_IntegracaoMonitoramentoViagens::ImportaRota(const Json& Rota, double AIdAPI)
{
    exibirLog("Iniciando Roteirização", clBlack);
    // Shared state: obterItensRota puts this id in its address and obterRotas in its closing
    // message.
    vIdRota = Membro(Rota, "id");
    // A route that an earlier fetch of an overlapping window imported is skipped, not made a second
    // manifest whose orders, all linked already, would end every later fetch at this route.
    Query importada("Q_RotaImportada", kBanco);
    importada.SQL().SetStrings({
        "SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO ",
        " WHERE ID_INTEGRACAO_RAVEX = :id_integracao_ravex AND CODIGO_EMPRESA = :codigo_empresa ",
    });
    importada.ParamByName("id_integracao_ravex").SetAsString(vIdRota);
    importada.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    importada.Open();
    if (!importada.IsEmpty()) {
        exibirLog("Roteirização id: " + vIdRota + " já importada no Romaneio " +
                      Numero(importada.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()),
                  clBlue);
        // True lets the fetch go on with the next route. No transaction has been opened at this
        // point.
        return true;
    }
    // btnProcessaRetornoClick fills vFretePadrao before the fetch; an empty setting is stored as
    // "0".
    const std::string frete = vFretePadrao.empty() ? "0" : vFretePadrao;
    const Json veiculo = Rota.is_object() && Rota.contains("veiculo") ? Rota["veiculo"] : Json::object();
    const std::string placa = Membro(veiculo, "Placa");
    const std::string metros = Membro(Rota, "distanciaAjustadaemMetros");
    // The planner gives metres and the manifest holds kilometres: "12500" becomes 12.5, and a
    // missing distance becomes 0. Text that is no number makes std::stod throw before the
    // transaction starts.
    const double km = (metros.empty() ? 0.0 : std::stod(metros)) / 1000.0;
    // From here to Commit the statements on the shared connection belong together, and an
    // exception or Abort in between leaves without committing. Numbers drawn from the sequences
    // are not given back, so gaps in them are normal.
    platform::db::Transaction transacao(Compartilhada());
    // Set before the vehicle lookup, which writes it into the inconsistency row, and kept in the
    // member because VinculaPedido links the orders to it.
    vSequencialRomaneio = Sequence("talvo_ven.sq_romaneio");
    const int codigoVeiculo = LocalizaVeiculoPorPlaca(placa, vCodigoEmpresa, vSequencialRomaneio);
    const double idRetorno = Sequence("talvo_ven.sq_retorno_roteirizador");
    ExecutaSql({"INSERT INTO TALVO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, ",
                "       DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) ",
                "VALUES (:id_retorno_roteirizador, :codigo_empresa, SYSDATE, 'Retorno Integração RAVEX', 'F') "},
               {{"id_retorno_roteirizador", idRetorno}, {"codigo_empresa", vCodigoEmpresa}});
    // Values match the columns by position: the run of zeros ends at VALOR_PEDAGIO and the 1 after
    // it belongs to LIBERADO. KM_INICIAL is 0 and :km fills both KM_FINAL and
    // KM_TOTAL_VIAGEM_ROTEIRIZACAO, so a route of 12.5 km runs from 0 to 12.5. VeiculoCancelamento
    // later finds this manifest by its ID_RETORNO_ROTEIRIZADOR.
    ExecutaSql({
        "INSERT INTO TALVO_VEN.ROMANEIO (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_ROMANEIO, ",
        "       CODIGO_EMPRESA, EXPORTACAO, EXPEDIDO, VALOR_FRETE, POSSUI_ROMANEIO_TRANSBORDO, KM_INICIAL, VALE, ",
        "       SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, ",
        "       PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, VALOR_PEDAGIO, LIBERADO, ",
        "       TIPO_TRANSPORTE, LOCAL_EXPEDICAO, FRETE, CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, ",
        "       KM_TOTAL_VIAGEM_ROTEIRIZACAO, USUARIO_VISTO, CODIGO_VEICULO) ",
        "VALUES (:id_integracao_ravex, :id_retorno_roteirizador, :sequencial_romaneio, :codigo_empresa, ",
        "        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'PR', 'L', 'E', :codigo_modalidade_frete, ",
        "        SYSDATE, SYSDATE, :km, :km, USER, :codigo_veiculo) "},
               {{"id_integracao_ravex", vIdRota}, {"id_retorno_roteirizador", idRetorno},
                {"sequencial_romaneio", vSequencialRomaneio}, {"codigo_empresa", vCodigoEmpresa},
                {"codigo_modalidade_frete", frete}, {"km", km}, {"codigo_veiculo", codigoVeiculo}});
    const bool completa = obterItensRota("obterItensRota", AIdAPI, placa, idRetorno);
    // Commits also when completa is false: the refused orders are left out, while the manifest and
    // the accepted orders stay.
    transacao.Commit();
    return completa;
}

// Links the orders of route vIdRota that pass the checks. It runs inside ImportaRota's transaction
// and needs vIdRota and vSequencialRomaneio set. The result is false when an order was refused for
// its company or an existing link.
bool TF_IntegracaoMonitoramentoViagens::obterItensRota(const std::string& ARecurso, double AIdAPI,
                                                       const std::string& APlaca, double idRetornoRoterizador)
{
    exibirLog("Localizando Ítens Rotas...", clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, "obterItensRotas"))
        platform::db::Abort();
    const std::string url = TrocaMarcador(Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), "id_rota", vIdRota);
    platform::net::HttpResponse resposta;
    Json objeto;
    try {
        resposta = Executa("GET", url, "{}");
        objeto = Objeto(resposta);
        Lista(resposta, objeto);
    } catch (const std::exception& e) {
        // Executa empties restResponse before sending, so a status of 0 means that no answer came,
        // and the exception text is shown instead.
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), "obterRotas", "{}", "Atualização de Ítens Rotas Pendente");
        exibirLog("Atenção! Falha na Atualização de Ítens Rotas - " + retorno + ", verifique no console de integração",
                  clRed);
        platform::db::Abort();
    }
    vStatusCode = 200;
    const std::string chave = Membro(objeto, "id");
    bool resultado = true;
    // Declared outside the loop, so an item without "ordemCarregamento" takes the number of the
    // item before it: 3, missing, 5 gives 3, 3, 5. Until a first number comes it is 0.
    double ordem = 0;
    for (const Json& item : objeto["data"]) {
        const Json pedido = item.is_object() && item.contains("pedido") ? item["pedido"] : Json::object();
        const std::string numero = Membro(pedido, "numero");
        const double sequencialPedido = numero.empty() ? 0.0 : std::stod(numero);
        if (pedido.contains("ordemCarregamento") && !pedido["ordemCarregamento"].is_null())
            ordem = std::stod(JsonScalarText(pedido["ordemCarregamento"]));
        if (PedidoForaDaEmpresa(vCodigoEmpresa, sequencialPedido) ||
            PedidoVinculadoRomaneio(vCodigoEmpresa, sequencialPedido)) {
            // Only the return value remembers the refusal. The loop goes on, so later orders of
            // the same route are still linked.
            resultado = false;
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, chave, "{}", resposta.body,
                                  "Atualização de Ítens Rotas Pendente");
            continue;
        }
        // Leaves resultado as it is, so a route whose only skipped orders are cancelled ones still
        // counts as complete.
        if (PedidoCancelado(vCodigoEmpresa, sequencialPedido, vSequencialRomaneio)) {
            GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, chave, "{}", resposta.body,
                                  "O Pedido " + Numero(sequencialPedido) +
                                      " está cancelado e não será vinculado ao Romaneio " + Numero(vSequencialRomaneio));
            continue;
        }
        VinculaPedido(sequencialPedido, ordem, APlaca, idRetornoRoterizador);
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, chave, "{}", resposta.body,
                              "Atualização de Ítens Rotas Concluído");
    }
    return resultado;
}

// Records the order twice: as a line of the planner return, with plate and loading position, and
// on the order itself, with the manifest number. It neither checks nor commits; obterItensRota has
// done the checks and ImportaRota commits.
void TF_IntegracaoMonitoramentoViagens::VinculaPedido(double SequencialPedido, double Ordem, const std::string& Placa,
                                                      double IdRetorno)
{
    ExecutaSql({"INSERT INTO TALVO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, ",
                "       ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) ",
                "VALUES (:id_retorno_roteirizador_pedido, :id_retorno_roteirizador, :codigo_empresa, :placa, ",
                "        :ordem_carregamento, :sequencial_pedido) "},
               {{"id_retorno_roteirizador_pedido", Sequence("talvo_ven.sq_retorno_roteirizador_pedido")},
                {"id_retorno_roteirizador", IdRetorno}, {"codigo_empresa", vCodigoEmpresa}, {"placa", Placa},
                {"ordem_carregamento", Ordem}, {"sequencial_pedido", SequencialPedido}});
    // Sets the column PedidoVinculadoRomaneio joins on, so from here on the order counts as
    // linked.
    ExecutaSql({"UPDATE TALVO_VEN.PEDIDO ",
                "   SET SEQUENCIAL_ROMANEIO = :sequencial_romaneio, USUARIO_INCLUSAO_ROMANEIO = USER, ",
                "       DATA_INCLUSAO_ROMANEIO = SYSDATE ",
                " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND CODIGO_EMPRESA = :codigo_empresa "},
               {{"sequencial_romaneio", vSequencialRomaneio}, {"sequencial_pedido", SequencialPedido},
                {"codigo_empresa", vCodigoEmpresa}});
}

// Holds the texts in which the two cancel steps differ, so that CancelaRoteirizacao can run both
// with the same requests and checks.
struct TF_IntegracaoMonitoramentoViagens::CancelamentoRoteirizacao {
    const char* inicio;
    // Names the step when RegistroFalha stores its failure.
    const char* registro;
    // The red line of a failure, none when the caller shows its own.
    const char* linhaFalha;
};

namespace {

const TF_IntegracaoMonitoramentoViagens::CancelamentoRoteirizacao kCancelaRota = {
    "Cancelando Rota...", "cancelarRota", "Atenção! Falha no Cancelamento da Roteirização - "};
const TF_IntegracaoMonitoramentoViagens::CancelamentoRoteirizacao kCancelaPedido = {
    "Cancelando Pedidos...", "cancelarPedido", nullptr};

}

// The accepted answer's "data" of one cancel step.
std::string TF_IntegracaoMonitoramentoViagens::CancelaRoteirizacao(const CancelamentoRoteirizacao& C,
                                                                   const std::string& ARecurso, double AIdAPI)
{
    exibirLog(C.inicio, clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, C.registro))
        platform::db::Abort();
    // btnCancelaRotaClick chooses vidRetornoRoteirizador, which enters the address as a whole
    // number: 57.0 as "57".
    const std::string url = TrocaMarcador(Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(),
                                          "roteiro_integracao_ravex", Numero(vidRetornoRoteirizador));
    try {
        const auto resposta = Executa("PUT", url, "{}");
        const Json objeto = Objeto(resposta);
        // Unlike the route list, this answer needs no "data" list; the member is only read as text
        // for the log and may be missing.
        if (!AceiteRavex(resposta, objeto))
            throw std::runtime_error(resposta.body);
        vStatusCode = 200;
        return Membro(objeto, "data");
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), C.registro, "{}", "Cancelamento da Roteirização Pendente");
        if (C.linhaFalha)
            exibirLog(C.linhaFalha + retorno + ", verifique no console de integração", clRed);
        platform::db::Abort();
    }
}

// The vehicle of the cargo send; without one, the vehicle of the cancelled return's manifest.
std::string TF_IntegracaoMonitoramentoViagens::VeiculoCancelamento()
{
    if (Q_Veiculo.Active() && !Q_Veiculo.IsEmpty())
        return Q_Veiculo.FieldByName("CODIGO_EQUIPAMENTO").AsString();
    Query veiculo("Q_VeiculoRetornoRoteirizador", kBanco);
    // MAX over no rows gives NULL, which NVL turns into 0, so the query yields one row in either
    // case and the result is "0" when the return has no manifest.
    Prepara(veiculo,
            {"SELECT NVL(MAX(CODIGO_VEICULO), 0) CODIGO_VEICULO FROM TALVO_VEN.ROMANEIO ",
             " WHERE ID_RETORNO_ROTEIRIZADOR = :id_retorno_roteirizador AND CODIGO_EMPRESA = :codigo_empresa "},
            {{"id_retorno_roteirizador", vidRetornoRoteirizador}, {"codigo_empresa", vCodigoEmpresa}});
    veiculo.Open();
    return Numero(veiculo.FieldByName("CODIGO_VEICULO").AsFloat());
}

// Cancels the route at the planner first and its orders second. An abort in the order step leaves
// before the route's log row is written, so that row exists only when both steps were accepted.
bool TF_IntegracaoMonitoramentoViagens::cancelarRota(const std::string& ARecurso, double AIdAPI)
{
    const std::string dados = CancelaRoteirizacao(kCancelaRota, ARecurso, AIdAPI);
    // Copied now, because cancelarPedido sends a request of its own and overwrites restResponse.
    const std::string retorno = restResponse.body;
    if (cancelarPedido("cancelarPedido", AIdAPI))
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, VeiculoCancelamento(), "{}", retorno, dados);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(const std::string& ARecurso, double AIdAPI)
{
    const std::string dados = CancelaRoteirizacao(kCancelaPedido, ARecurso, AIdAPI);
    exibirLog("Roteirização Cancelada com sucesso...", clGreen);
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, VeiculoCancelamento(), "{}", restResponse.body,
                          dados);
    return true;
}

// The order of the tests matters: authentication runs only for a valid setup, and the fetch only
// once authentication has succeeded. The text returned is empty whether or not routes were
// fetched.
std::string TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno(double AIdAPI,
                                                                         const std::string& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao("Authenticate", AIdAPI))
        obterRotas("obterRotas", AIdAPI);
    return {};
}

// Works on vidRetornoRoteirizador, which must be set beforehand because the signature does not
// carry it.
std::string TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(double AIdAPI,
                                                                              const std::string& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao("Authenticate", AIdAPI))
        cancelarRota("cancelarRota", AIdAPI);
    return {};
}

std::string TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaPedidos(double, const std::string&)
{
    return {};
}

// The planner return to cancel: the company's latest.
void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick(Component*)
{
    Query ultimo("Q_UltimoRetornoRoteirizador", kBanco);
    ultimo.SQL().SetStrings({
        "SELECT NVL(MAX(ID_RETORNO_ROTEIRIZADOR), 0) ID_RETORNO_ROTEIRIZADOR ",
        "  FROM TALVO_VEN.RETORNO_ROTEIRIZADOR WHERE CODIGO_EMPRESA = :codigo_empresa ",
    });
    ultimo.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    ultimo.Open();
    // Set before ExecutaBotao, since the operation reads it from the member. A company without
    // returns gives 0.
    vidRetornoRoteirizador = ultimo.FieldByName("ID_RETORNO_ROTEIRIZADOR").AsFloat();
    ExecutaBotao(*btnCancelaRota, "Cancela Rota", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick(Component*)
{
    vFretePadrao = Q_Parametros.FieldByName("FRETE_PADRAO").AsString();
    ExecutaBotao(*btnProcessaRetorno, "Processa Retorno", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno);
}

// Exports the function under its plain, unmangled C name, so that it can be looked up by name in
// the shared library.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The routing window of a company: the trip-monitoring form with the route-planner buttons.
TALVO_EXPORT void RoteirizacaoRavex(double Empresa)
{
    const Owned<TF_IntegracaoMonitoramentoViagens> janela(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
    // Set before the window is shown, because the buttons' queries and inserts use this company.
    janela->vCodigoEmpresa = static_cast<int>(Empresa);
    janela->ExibeRoteirizacao();
    janela->ShowModal();
}
