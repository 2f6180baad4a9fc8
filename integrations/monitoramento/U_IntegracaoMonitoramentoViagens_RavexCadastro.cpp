// The Ravex order and cargo registry of the trip-monitoring form: the customer's reference group,
// state, city and reference point, the products, the order and its items; the vehicle type, the
// carrier and the vehicle. Each accepted send stores the id Ravex returns on its object's row.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens_RavexCorpo.h"

#include "platform/db/Errors.h"

using platform::db::Query;
using platform::net::Json;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;
using namespace U_IntegracaoMonitoramentoViagens::Ravex;

namespace {

// The registry statements share two markers, :ID for the id taken from the reply and :CHAVE for
// the key of the local row. RegistraRavex hands both to GravaId, so a new statement has to keep
// these names.
const char* const kIdGrupo =
    "UPDATE TALVO_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_TIPO_CLIENTE = :CHAVE";
// State and city ids have one statement for the customer and one for the delivery place, because
// either row can supply the address. EnderecoDoLocal picks between them.
const char* const kUfCliente = "UPDATE TALVO_FIN.CLIENTE SET ID_UF_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE";
const char* const kUfLocal =
    "UPDATE TALVO_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE";
const char* const kCidadeCliente = "UPDATE TALVO_FIN.CLIENTE SET ID_CIDADE_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE";
const char* const kCidadeLocal =
    "UPDATE TALVO_FIN.LOCAL_ENTREGA SET ID_CIDADE_RAVEX = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE";
const char* const kIdCliente = "UPDATE TALVO_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE";
const char* const kIdProduto =
    "UPDATE TALVO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PRODUTO = :CHAVE";
const char* const kIdPedido = "UPDATE TALVO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE";
// An item number is unique only within its order.
const char* const kIdItemPedido = "UPDATE TALVO_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID "
                                  " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :CHAVE";
const char* const kIdTipoFrota = "UPDATE TALVO_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_TIPO = :CHAVE";
const char* const kIdProprietario =
    "UPDATE TALVO_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_PROPRIETARIO = :CHAVE";
const char* const kIdEquipamento =
    "UPDATE TALVO_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE";

// Row keys travel through the form as double, which holds whole numbers exactly up to 2^53, so a
// larger key would lose digits.
double Numerico(Query& Consulta, const char* Coluna)
{
    return Consulta.FieldByName(Coluna).AsFloat();
}

using Op = TF_IntegracaoMonitoramentoViagens::OperacaoRavex;
// The sends whose failure aborts, and those whose failure answers false; both abort when their checks fail.
Op Aborta(const char* Inicio, const char* Metodo, const char* Registro, const char* Pendente, const char* Linha)
{
    return {Inicio, Metodo, Registro, Pendente, Linha, kVerifique, false, false, true};
}
Op Falso(const char* Inicio, const char* Registro, const char* Pendente, const char* Linha, const char* Sufixo)
{
    return {Inicio, "POST", Registro, Pendente, Linha, Sufixo, false, false};
}

const Op kGrupo = Aborta("Enviando Tipo de Cliente...", "POST", "enviarGrupoReferencia",
                         "Envio de Grupo de Referência Pendente", "Atenção! Falha no Envio do Grupo de Referência - ");
// Written out because it sets two flags that both helpers leave false. It does not ask to abort,
// so a failure other than a refusal comes back to IntegraPedido as false.
const Op kEstado{"Buscando Estado...", "GET", "ObterEstado", "Localiza ObterEstado Pendente",
                 "Atenção! Falha no ObterEstado - ", kVerifique, true, true};
const Op kCidade{"Buscando Cidade...", "GET", "BuscarEstado", "Localiza ObterEstado Pendente",
                 nullptr, kVerifique, true, true, false, true};
// The start text is null because enviarPontoReferencia writes its own start line before its
// checks. The product and item entries leave it null too, since their sends log a line naming the
// product or item.
const Op kPonto = Aborta(nullptr, "POST", "enviarPontoReferencia", "Envio de Ponto de Referência Pendente",
                         "Atenção! Falha no Envio do Ponto de Referência - ");
// It aborts like the entries built by Aborta, but with an empty suffix, which that helper cannot
// give.
const Op kAlteraPonto{"Alterando Ponto de Referência...", "PUT", "alterarPontoReferencia",
                      "Update de Ponto de Referência Pendente", "Atenção! Falha na Alteração do Ponto de Referência - ",
                      "", false, false, true};
const Op kProduto = Falso(nullptr, "enviarProdutos", "Envio de Produto Pendente",
                          "Atenção! Falha no Envio do Produto - ", kVerifique);
const Op kPedido = Falso("Enviando Pedido", "enviarPedido", "Envio de Pedido Pendente",
                         "Atenção! Falha no Envio do Pedido - ", kVerique);
const Op kItemPedido = Falso(nullptr, "enviarItensPedido", "Envio de Itens do Pedido Pendente",
                             "Atenção! Falha no Envio de Itens do Pedido - ", kVerifique);
const Op kTipoVeiculo = Aborta("Enviando Tipo Veículo...", "POST", "enviarTipoVeiculo", "Envio de Tipo Veículo Pendente",
                               "Atenção! Falha no Envio do Tipo Veículo - ");
const Op kTransportadora = Aborta("Localizando Transportadora...", "GET", "localizarTransportadora",
                                  "Consulta de Transportadora Pendente", "Atenção! Falha na Consulta da Transportadora - ");
const Op kVeiculo = Aborta("Enviando Veículo", "POST", "enviarVeiculo", "Envio de Veículo Pendente",
                           "Atenção! Falha no Envio do Veículo - ");
const Op kAlteraVeiculo = Aborta("Enviando Atualização Veículo...", "PUT", "alterarVeiculo",
                                 "Atualização de Veículo Pendente", "Atenção! Falha na Atualização do Veículo - ");

}

// Common path of every send and lookup here: calls Ravex, then on acceptance takes the id from the
// reply, stores it and writes the log. A true result does not prove that an id was stored, because
// with RecusaRavex::Segue a refusal is true as well.
bool TF_IntegracaoMonitoramentoViagens::RegistraRavex(const OperacaoRavex& O, const CadastroRavex& C,
                                                      const std::string& ARecurso, double AIdAPI,
                                                      const Marcadores& Valores, const std::string& Sufixo,
                                                      const std::string& Corpo, RecusaRavex Recusa,
                                                      const char* NaoAchou)
{
    const DesfechoRavex desfecho = ChamaRavex(O, ARecurso, AIdAPI, Valores, Sufixo, Corpo);
    // A refusal is handled apart from other failures only when the caller asked for it. Segue
    // answers true and the sequence goes on; Para answers false and stops it. Neither reaches
    // FalhaRavex or the abort below, even for an entry that aborts.
    if (desfecho == DesfechoRavex::Recusado && Recusa != RecusaRavex::Falha) {
        if (NaoAchou)
            exibirLog(NaoAchou, clHighlight);
        return Recusa == RecusaRavex::Segue;
    }
    if (desfecho != DesfechoRavex::Aceito) {
        // Only a refusal has a reply to report through FalhaRavex. For the other outcomes nothing
        // more is logged here, and the entry alone decides between aborting and answering false.
        if (desfecho == DesfechoRavex::Recusado)
            FalhaRavex(O, Corpo, restResponse.body);
        if (O.aborta)
            platform::db::Abort();
        return false;
    }
    vStatusCode = static_cast<int>(restResponse.status);
    const std::string retorno = restResponse.body;
    // The member that holds the id differs by resource: most sends here read "data", while the
    // lookups and the change of a reference point read "id". The caller names it in its
    // CadastroRavex.
    const std::string id = getCamposJsonString(retorno, C.membro);
    GravaId(C.sql, id, C.chave, C.outrasChaves);
    if (C.sucesso)
        exibirLog(C.sucesso, clGreen);
    // The log key is the new Ravex id when chaveNovoId is set, otherwise chaveLog. The last
    // argument is the caller's fixed text, or the new id when that text is null, as it is for the
    // carrier and the vehicle.
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, C.chaveNovoId ? id : C.chaveLog, Corpo, retorno,
                          C.identificador ? C.identificador : id);
    return true;
}

// Registers the customer type as a reference group. The row updated is the one in
// vSequencialTipoCliente, which must already belong to the customer loaded in
// Q_ValidaClienteRavex, as the name in the body comes from there.
bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo =
        platform::net::ToJsonText(Corpo(Q_ValidaClienteRavex, {{"nome", "DESCRICAO_TIPO_CLIENTE", T}}));
    return RegistraRavex(kGrupo,
                         {kIdGrupo, vSequencialTipoCliente, "data", "Tipo de Cliente enviado com sucesso...",
                          Campo(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX"),
                          "Confirmação de Envio do Grupo de Referência Concluído"},
                         ARecurso, AIdAPI, {}, "", corpo, RecusaRavex::Falha);
}

// Tells which row supplied the state and city in Q_Pedido, so that a found id is stored on that
// same row. IDENTIFICAUF tests L.UF just as the query's state and city columns do. If the two
// drifted apart, the id would land on a row the query does not read, and the lookup would be
// repeated for each order.
bool TF_IntegracaoMonitoramentoViagens::EnderecoDoLocal()
{
    return Campo(Q_Pedido, "IDENTIFICAUF") == "localEntrega" && !Campo(Q_Pedido, "SEQUENCIAL_LOCAL_ENTREGA").empty();
}

// Looks up the state by its abbreviation, with the country fixed as Brasil, and stores its id on
// the delivery place or the customer. A refusal logs the not-found text and answers true, so the
// order goes on to the city lookup without a state id.
bool TF_IntegracaoMonitoramentoViagens::ObterEstado(const std::string& ARecurso, double AIdAPI)
{
    const bool local = EnderecoDoLocal();
    return RegistraRavex(kEstado,
                         {local ? kUfLocal : kUfCliente,
                          Numerico(Q_Pedido, local ? "SEQUENCIAL_LOCAL_ENTREGA" : "CODIGO_CLIENTE"), "id",
                          "Estado encontrado com sucesso...", Numero(vSequencialPedido), "ObterEstado"},
                         ARecurso, AIdAPI, {{"sigla", Campo(Q_Pedido, "UF")}, {"pais", "Brasil"}}, "", "{}",
                         RecusaRavex::Segue, "Estado não encontrada");
}

// Looks up the city by name within the state id held in Q_Pedido, so Q_Pedido must have been
// reloaded after ObterEstado stored that id. A refusal answers true; the missing city is then
// caught in enviarPontoReferencia when the customer still has to be registered.
bool TF_IntegracaoMonitoramentoViagens::ObterCidade(const std::string& ARecurso, double AIdAPI)
{
    const bool local = EnderecoDoLocal();
    return RegistraRavex(kCidade,
                         {local ? kCidadeLocal : kCidadeCliente,
                          Numerico(Q_Pedido, local ? "SEQUENCIAL_LOCAL_ENTREGA" : "CODIGO_CLIENTE"), "id",
                          "Cidade encontrado com sucesso...", Numero(vSequencialPedido), "ObterCidade"},
                         ARecurso, AIdAPI,
                         {{"estadoId", Campo(Q_Pedido, "ID_UF_RAVEX")}, {"nome", Campo(Q_Pedido, "CIDADE")}}, "",
                         "{}", RecusaRavex::Segue, "Cidade não encontrada");
}

// Body shared by the creation and the change of a reference point. It leaves out cidadeId, which
// only enviarPontoReferencia adds, so a field added here goes out in both requests.
Json TF_IntegracaoMonitoramentoViagens::CorpoPontoReferencia()
{
    Json corpo = Corpo(Q_Pedido, {{"codigo", "CODIGO_CLIENTE", T}});
    corpo["tipoPessoa"] = "F";
    corpo.update(Corpo(Q_Pedido, {
        {"cnPjCpf", "CGC", T}, {"numeroIdentificacao", "INSCRICAO_ESTADUAL", T},
        {"nome", "RAZAO_SOCIAL", T}, {"telefone", "TELEFONE", T}, {"email", "E_MAIL", T}, {"contato", "E_MAIL", T},
        {"endereco", "ENDERECO", T}, {"complemento", "", Valor::Vazio}, {"bairro", "BAIRRO", T}, {"cep", "CEP", T},
        {"latitude", "LATITUDE", T}, {"longitude", "LONGITUDE", T}, {"grupoReferenciaId", "GRUPOREFERENCIAID", T}}));
    return corpo;
}

// Registers the customer as a reference point, which needs the Ravex id of its city. The row
// updated is the one in vCodigoCliente, while the body comes from Q_Pedido, so both must refer to
// the same customer.
bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(const std::string& ARecurso, double AIdAPI)
{
    exibirLog("Enviando Ponto de Referencia...", clBlack);
    // The resource and its account are checked before the city.
    if (!RecursoParametrizado(ARecurso, AIdAPI, kPonto.registro))
        platform::db::Abort();
    // The id is read from Q_Pedido and not from the lookup's reply, so it is found here only if
    // the query was reopened after ObterCidade. IntegraPedido does that just before this call.
    const std::string cidade = IdGravado(Q_Pedido, "ID_CIDADE_RAVEX");
    if (cidade.empty()) {
        exibirLog("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na plataforma "
                  "Ravex e envie novamente.",
                  clRed);
        platform::db::Abort();
    }
    Json corpo = CorpoPontoReferencia();
    corpo["cidadeId"] = cidade;
    // The log key is left empty because the flag at the end of the record makes the log use the id
    // Ravex returned.
    return RegistraRavex(kPonto,
                         {kIdCliente, vCodigoCliente, "data", "Ponto de Referência enviado com sucesso...", "",
                          "Envio de Ponto de Referência Concluído", true},
                         ARecurso, AIdAPI, {}, "", platform::net::ToJsonText(corpo), RecusaRavex::Falha);
}

// Sends the shared body to the reference point already registered: its id, read from Q_Pedido,
// goes as the suffix of the call. The id in the reply is written back to the customer's row.
bool TF_IntegracaoMonitoramentoViagens::alterarPontoReferencia(const std::string& ARecurso, double AIdAPI)
{
    return RegistraRavex(kAlteraPonto,
                         {kIdCliente, vCodigoCliente, "id", "Ponto de Referência alterado com sucesso...", "",
                          "Update de Ponto de Referência Concluído", true},
                         ARecurso, AIdAPI, {}, Campo(Q_Pedido, "PONTOREFERENCIAID"),
                         platform::net::ToJsonText(CorpoPontoReferencia()), RecusaRavex::Falha);
}

// Sends the product of the current row of Q_ItemPedido. The caller must have set
// vSequencialProduto from that same row, because it is the key under which the returned id is
// stored.
bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(const std::string& ARecurso, double AIdAPI)
{
    const std::string produto = Campo(Q_ItemPedido, "CODIGO_PRODUTO");
    exibirLog("Enviando Produto: " + produto, clBlack);
    // Kept in a local because the record takes only a char pointer to it; the string has to live
    // until RegistraRavex returns.
    const std::string sucesso = "Produto: " + produto + " enviado com sucesso!";
    const std::string corpo = platform::net::ToJsonText(Corpo(Q_ItemPedido, {
        {"codigo", "CODIGO_PRODUTO", T}, {"descricao", "DESCRICAO", T}, {"unidade", "UNIDADE_MEDIDA_INDEA", T},
        {"pesoLiquido", "PESO_LIQUIDO", T}, {"pesoBruto", "PESO_BRUTO", T}}));
    return RegistraRavex(kProduto,
                         {kIdProduto, vSequencialProduto, "data", sucesso.c_str(), produto, "Envio de Produto Concluído"},
                         ARecurso, AIdAPI, {}, "", corpo, RecusaRavex::Falha);
}

// Sends the header of the order in vSequencialPedido. Q_Pedido must have been reopened after the
// reference point was registered, since pontoReferenciaId is read from it. A failure answers
// false, which ends the run over the orders.
bool TF_IntegracaoMonitoramentoViagens::enviarPedido(const std::string& ARecurso, double AIdAPI)
{
    // The weights are not among the columns of Q_Pedido, so their own query is opened for the same
    // order before the body is built.
    AbrePedido(Q_Peso);
    Json corpo = Corpo(Q_Pedido, {{"numero", "SEQUENCIAL_PEDIDO", T}});
    corpo["estimativaEntrega"] = DataHoraIso(Q_Pedido.FieldByName("DATA_ENTREGA").AsDateTime());
    corpo["dataPedido"] = DataHoraIso(Q_Pedido.FieldByName("DATA_EMISSAO").AsDateTime());
    corpo["pesoBruto"] = Ponto(Q_Peso, "PESO_BRUTO");
    corpo["pesoLiquido"] = Ponto(Q_Peso, "PESO_BRUTO");
    corpo.update(Corpo(Q_Pedido, {{"valorPedido", "VALOR", P}, {"observacoes", "OBSERVACAO", T}}));
    corpo["unidadeId"] = Campo(Q_Parametros, "ID_EMPRESA_RAVEX");
    corpo.update(Corpo(Q_Pedido, {{"pontoReferenciaId", "PONTOREFERENCIAID", T}}));
    return RegistraRavex(kPedido,
                         {kIdPedido, vSequencialPedido, "data", nullptr, "", "Confirmação de Envio do Pedido Concluído",
                          true},
                         ARecurso, AIdAPI, {}, "", platform::net::ToJsonText(corpo), RecusaRavex::Falha);
}

// Sends the current row of Q_ItemPedido to the order already registered at Ravex, whose id fills
// the id_pedido marker of the resource. The order's and the product's ids both come from this row,
// so the query must have been opened after both were stored.
bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(const std::string& ARecurso, double AIdAPI)
{
    const std::string item = Numero(vSequencialItemPedido);
    exibirLog("Enviando Item: " + item, clBlack);
    const std::string sucesso = "Itens do Pedido: " + item + " enviado com sucesso...";
    const std::string corpo = platform::net::ToJsonText(Corpo(Q_ItemPedido, {
        {"quantidade", "QUANTIDADE", T}, {"valorUnitario", "VALOR_UNITARIO", P},
        {"produtoId", "PROD_INTEGRACAO_RAVEX", T}}));
    // The order number is passed as the extra key PEDIDO, without which the statement could not
    // tell item 1 of one order from item 1 of another. With RecusaRavex::Para a refused item
    // answers false and ends the order there, without FalhaRavex.
    return RegistraRavex(kItemPedido,
                         {kIdItemPedido, vSequencialItemPedido, "data", sucesso.c_str(), item,
                          "Confirmação de Envio de Itens do Pedido Concluído", false, {{"PEDIDO", vSequencialPedido}}},
                         ARecurso, AIdAPI, {{"id_pedido", Campo(Q_ItemPedido, "PED_INTEGRACAO_RAVEX")}}, "", corpo,
                         RecusaRavex::Para);
}

// Registers the type of the manifest's vehicle from the row open in Q_TipoVeiculo. The description
// goes empty and ehCavalo false for every type, since neither is read from a column.
bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo = platform::net::ToJsonText(Corpo(Q_TipoVeiculo, {
        {"nome", "NOME", T}, {"peso", "PESO", T}, {"cubagem", "CUBAGEM", T}, {"tara", "TARA", T},
        {"descricao", "", Valor::Vazio}, {"ehCavalo", "", Valor::Falso}}));
    return RegistraRavex(kTipoVeiculo,
                         {kIdTipoFrota, Numerico(Q_TipoVeiculo, "CODIGO_TIPO"), "data", "Tipo Veículo enviado com sucesso...",
                          Campo(Q_TipoVeiculo, "CODIGO_TIPO"), "Envio de Tipo Veículo Concluído"},
                         ARecurso, AIdAPI, {}, "", corpo, RecusaRavex::Falha);
}

// Looks the carrier up by its CNPJ or CPF and stores the id found on the owner's row. The result
// and vExisteTransportadora mean different things: after a refusal the method answers true with
// the flag false, so the caller can go on and still know that no carrier was found.
bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(const std::string& ARecurso, double AIdAPI)
{
    // Cleared first so that a failed or aborted lookup cannot leave the answer of an earlier
    // carrier in the flag.
    vExisteTransportadora = false;
    const bool seguiu = RegistraRavex(
        kTransportadora,
        {kIdProprietario, Numerico(Q_TipoVeiculo, "CODIGO_PROPRIETARIO"), "id",
         "Atualização Transportadora enviado com sucesso...", Campo(Q_TipoVeiculo, "CODIGO_PROPRIETARIO"), nullptr},
        ARecurso, AIdAPI, {}, Campo(Q_TipoVeiculo, "CNPJ_CPF"), "{}", RecusaRavex::Segue);
    // restResponse still holds the reply of the call just made. The flag needs status 200 and a
    // "success" member equal to true, so an accepted reply without them leaves the carrier as not
    // found.
    vExisteTransportadora = seguiu && restResponse.status == 200 &&
                            getCamposJsonString(restResponse.body, "success") == "true";
    return seguiu;
}

// Registers the vehicle under its carrier and type, whose Ravex ids are read from Q_Veiculo. That
// query must therefore be opened after both ids were stored. A failure aborts, so the caller does
// not need to test the result.
bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo = platform::net::ToJsonText(Corpo(Q_Veiculo, {
        {"transportadoraId", "TRANSPORTADORID", T}, {"tipoVeiculoId", "TIPOVEICULOID", T}, {"frota", "FROTA", T},
        {"placa", "PLACA", T}, {"peso", "PESO", P}, {"cubagem", "CUBAGEM", T}, {"tara", "TARA", P},
        {"eixos", "TIPO_RODADO", T}, {"spot", "", Valor::Falso}, {"estrangeiro", "", Valor::Falso}}));
    return RegistraRavex(kVeiculo,
                         {kIdEquipamento, Numerico(Q_Veiculo, "CODIGO_EQUIPAMENTO"), "data", "Veículo enviado com sucesso...",
                          Campo(Q_Veiculo, "CODIGO_EQUIPAMENTO"), nullptr},
                         ARecurso, AIdAPI, {}, "", corpo, RecusaRavex::Falha);
}

// The update goes to the vehicle's own id at Ravex.
bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo = platform::net::ToJsonText(Corpo(Q_Veiculo, {
        {"tipoVeiculoId", "TIPOVEICULOID", T}, {"frota", "FROTA", T}, {"peso", "PESO", P}, {"cubagem", "CUBAGEM", T},
        {"tara", "TARA", P}, {"spot", "", Valor::Verdadeiro}}));
    return RegistraRavex(kAlteraVeiculo,
                         {kIdEquipamento, Numerico(Q_Veiculo, "CODIGO_EQUIPAMENTO"), "data", "Veículo enviado com sucesso...",
                          Campo(Q_Veiculo, "CODIGO_EQUIPAMENTO"), nullptr},
                         ARecurso, AIdAPI, {}, Campo(Q_Veiculo, "EQUIPAMENTOID"), corpo, RecusaRavex::Falha);
}

// Reopens a query for the current order. Closing first makes the new parameters count and brings
// in ids stored since the last opening. It suits queries that have both parameters, such as Q_Peso
// and Q_ItemPedido.
void TF_IntegracaoMonitoramentoViagens::AbrePedido(Query& Consulta)
{
    Consulta.Close();
    Consulta.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    Consulta.ParamByName("sequencial_pedido").SetAsFloat(vSequencialPedido);
    Consulta.Open();
}

// Reads the vehicle code from the manifest with a local query, then reopens the given query for
// that vehicle. Q_TipoVeiculo and Q_Veiculo both work here because they share the
// codigo_equipamento parameter.
void TF_IntegracaoMonitoramentoViagens::AbreVeiculo(Query& Consulta)
{
    Query romaneio("Q_VeiculoRomaneio", "Data_Base");
    romaneio.SQL().SetStrings({
        "SELECT CODIGO_VEICULO FROM TALVO_VEN.ROMANEIO ",
        " WHERE CODIGO_EMPRESA = :codigo_empresa AND SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    AbreDoRomaneio(romaneio);
    Consulta.Close();
    Consulta.ParamByName("codigo_equipamento").SetAsFloat(Numerico(romaneio, "CODIGO_VEICULO"));
    Consulta.Open();
}

// The cargo of the manifest's vehicle: its type, its carrier and the vehicle itself, each registered
// once; the vehicle goes with the carrier's id, so only after the carrier was found.
std::string TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(double AIdAPI, const std::string& AIntegracao)
{
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao("Authenticate", AIdAPI))
        return {};
    AbreVeiculo(Q_TipoVeiculo);
    // In Q_TipoVeiculo the column ID_INTEGRACAO_RAVEX is the vehicle type's id. In Q_Veiculo the
    // same name is the carrier's, so a test moved from one query to the other would change its
    // meaning.
    if (IdGravado(Q_TipoVeiculo, "ID_INTEGRACAO_RAVEX").empty() && !enviarTipoVeiculo("enviarTipoVeiculo", AIdAPI))
        return {};
    // Opened only after the type was sent, so that TIPOVEICULOID already has a newly stored id.
    AbreVeiculo(Q_Veiculo);
    vExisteTransportadora = false;
    // Without a CNPJ or CPF there is nothing to search by. The flag then stays false and the
    // vehicle is not sent, with no message.
    if (!Campo(Q_TipoVeiculo, "CNPJ_CPF").empty()) {
        if (!localizarTransportadora("localizarTransportadora", AIdAPI))
            return {};
        if (!vExisteTransportadora)
            exibirLog("Transportadora não localizada", clHighlight);
    }
    if (vExisteTransportadora && IdGravado(Q_Veiculo, "EQUIPAMENTOID").empty()) {
        // Opened again because localizarTransportadora may just have stored the carrier's id, and
        // the copy opened before it would still send the old TRANSPORTADORID.
        AbreVeiculo(Q_Veiculo);
        enviarVeiculoRavex("enviarVeiculo", AIdAPI);
    }
    return {};
}

// The orders of key 1 of the key list, each with what it refers to, until a step answers false.
std::string TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(double AIdAPI, const std::string& AIntegracao)
{
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao("Authenticate", AIdAPI))
        return {};
    // The list has no ORDER BY, so when a step stops the run, the orders already done are not
    // necessarily those with the lowest numbers.
    Query pedidos("Q_PedidosRavex", "Data_Base");
    pedidos.SQL().SetStrings({
        "SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO ",
        " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1) ",
    });
    pedidos.Open();
    for (; !pedidos.Eof(); pedidos.Next()) {
        // The order number is shared state: the order queries, the stored ids and the log of the
        // steps below take it from this field, so it must be set before IntegraPedido.
        vSequencialPedido = Numerico(pedidos, "SEQUENCIAL_PEDIDO");
        if (!IntegraPedido(AIdAPI))
            break;
    }
    return {};
}

// Takes one order through group, state, city, reference point, products, header and items, in that
// order because each body carries ids stored by earlier steps. A step whose id is already stored
// is skipped, so a rerun sends only what is still missing. False means a step failed; steps that
// abort do not come back here.
bool TF_IntegracaoMonitoramentoViagens::IntegraPedido(double AIdAPI)
{
    const std::string pedido = Numero(vSequencialPedido);
    exibirLog("Integrando Pedido " + pedido + "...", clBlack);
    openQuerys("EnviaPedidoRavex");
    if (IdGravado(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX").empty() &&
        !enviarGrupoReferencia("enviarGrupoReferencia", AIdAPI))
        return false;
    openQuerys("EnviaPedidoRavex");
    if (IdGravado(Q_Pedido, "ID_CIDADE_RAVEX").empty()) {
        // The state is needed only to search for the city, so it is not looked up when the city id
        // is already known.
        if (IdGravado(Q_Pedido, "ID_UF_RAVEX").empty()) {
            if (!ObterEstado("obterEstado", AIdAPI))
                return false;
            // ObterCidade takes estadoId from Q_Pedido, so the id just stored by ObterEstado has
            // to be read back first.
            openQuerys("EnviaPedidoRavex");
        }
        if (IdGravado(Q_Pedido, "ID_CIDADE_RAVEX").empty() && !ObterCidade("obterCidade", AIdAPI))
            return false;
    } else
        exibirLog("Cidade e Estado já parametrizados...", clBlack);
    // Only this branch insists on a city id. An order whose customer is already registered goes on
    // even when its city was not found.
    if (IdGravado(Q_ValidaClienteRavex, "CLIENTE_INTEGRACAO_RAVEX").empty()) {
        // Brings in the group and city ids stored above; the reference point's body carries both.
        openQuerys("EnviaPedidoRavex");
        if (!enviarPontoReferencia("enviarPontoReferencia", AIdAPI))
            return false;
    }
    if (!EnviaProdutosPendentes(AIdAPI))
        return false;
    // The header needs the reference point id that may have been stored a moment ago, and the test
    // below needs the order's own current id.
    openQuerys("EnviaPedidoRavex");
    if (IdGravado(Q_Pedido, "PED_INTEGRACAO_RAVEX").empty() && !enviarPedido("enviarPedido", AIdAPI))
        return false;
    int itens = 0;
    if (!EnviaItensPedidoPendentes(AIdAPI, itens))
        return false;
    // TOTAL_REGISTRO is a window count, so every row holds the total of the order: with three
    // items, each row says 3. The order is marked only when the walk covered that many, counting
    // both the items sent now and those that already had an id.
    if (itens == Q_ItemPedido.FieldByName("TOTAL_REGISTRO").AsInteger()) {
        MarcaPedidoIntegrado();
        exibirLog("Pedido " + pedido + " integrado com sucesso...", clGreen);
    }
    exibirLog("....................................", clBlack);
    return true;
}

// Sends the order's products that have no Ravex id yet, before any item is sent, because an item
// refers to its product by that id. The first failure stops the walk.
bool TF_IntegracaoMonitoramentoViagens::EnviaProdutosPendentes(double AIdAPI)
{
    AbrePedido(Q_ItemPedido);
    for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next()) {
        vSequencialProduto = Numerico(Q_ItemPedido, "SEQUENCIAL_PRODUTO");
        if (IdGravado(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX").empty() && !enviarProdutos("enviarProdutos", AIdAPI))
            return false;
    }
    return true;
}

// Itens counts the items walked.
bool TF_IntegracaoMonitoramentoViagens::EnviaItensPedidoPendentes(double AIdAPI, int& Itens)
{
    // Reopened and not just rewound: the rows read for the products still lack the product and
    // order ids stored since then, and enviarItensPedido sends both.
    AbrePedido(Q_ItemPedido);
    // The count rises only when the loop moves to the next row, so an item whose send fails is not
    // counted. Items skipped because they already have an id are.
    for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next(), ++Itens) {
        vSequencialItemPedido = Numerico(Q_ItemPedido, "SEQUENCIAL_ITEM_PEDIDO");
        if (IdGravado(Q_ItemPedido, "ITEM_INTEGRACAO_RAVEX").empty() &&
            !enviarItensPedido("enviarItensPedido", AIdAPI))
            return false;
    }
    return true;
}

// Records the order as integrated, with three outcomes: no row yet inserts one with situation 'E',
// a row in another situation is changed to 'E', and a row already at 'E' is left alone. Running it
// again therefore neither adds a second row nor writes needlessly.
void TF_IntegracaoMonitoramentoViagens::MarcaPedidoIntegrado()
{
    Q_PedidoIntegracao.Close();
    Q_PedidoIntegracao.ParamByName("sequencial_pedido").SetAsFloat(vSequencialPedido);
    Q_PedidoIntegracao.Open();
    Query grava("Q_GravaPedidoIntegracao", "Data_Base");
    if (Q_PedidoIntegracao.IsEmpty()) {
        grava.SQL().SetStrings({
            "INSERT INTO TALVO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, ",
            "       SITUACAO_INTEGRACAO, NOME_ARQUIVO) ",
            "VALUES (:ID_PEDIDO_INTEGRACAO, :SEQUENCIAL_PEDIDO, 'F', 'E', 'API') ",
        });
        grava.ParamByName("ID_PEDIDO_INTEGRACAO").SetAsFloat(Sequence("talvo_ven.sq_pedido_integracao"));
        grava.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(vSequencialPedido);
    } else if (Campo(Q_PedidoIntegracao, "SITUACAO_INTEGRACAO") != "E") {
        grava.SQL().SetStrings({
            "UPDATE TALVO_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'E' ",
            " WHERE ID_PEDIDO_INTEGRACAO = :ID_PEDIDO_INTEGRACAO ",
        });
        grava.ParamByName("ID_PEDIDO_INTEGRACAO").SetAsFloat(Numerico(Q_PedidoIntegracao, "ID_PEDIDO_INTEGRACAO"));
    } else
        return;
    grava.ExecSQL();
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick(Component*)
{
    ExecutaBotao(*btnEnviaCarga, "Envia Carga", &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick(Component*)
{
    ExecutaBotao(*btnEnviaPedidos, "Envia Pedido", &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido);
}

// Gives the registry queries their text and opens none of them, so it has to run before any
// operation of this registry. The column aliases are what the sends look up by name; renaming one
// here means changing each place that reads it.
void TF_IntegracaoMonitoramentoViagens::PreparaConsultasCadastroRavex()
{
    // The order's customer is its shipment customer when it has one. The address is the delivery
    // place's when the order has one; the state, city and their ids are the place's when the place has a state.
    const auto local = [](const char* Coluna) {
        return std::string("NVL2(PE.SEQUENCIAL_LOCAL_ENTREGA, L.") + Coluna + ", C." + Coluna + ")";
    };
    // DECODE treats two nulls as equal, which a plain comparison in Oracle does not, so a missing
    // place and a place without a state both give the customer's column. A place with a street but
    // no state thus yields its own street with the customer's city.
    const auto doLocal = [](const char* Coluna) {
        return std::string("DECODE(L.UF, NULL, C.") + Coluna + ", L." + Coluna + ")";
    };
    // The number is appended only when there is one: street "Rua A" with number 12 gives "Rua A,
    // 12", and without a number "Rua A". Latitude and longitude fall back from the place to the
    // customer and then to 0. The customer type is an inner join, so an order whose customer has
    // no type returns no row.
    Q_Pedido.SQL().SetStrings({
        "SELECT PE.SEQUENCIAL_PEDIDO, PE.DATA_ENTREGA, PE.DATA_EMISSAO, PE.VALOR, PE.OBSERVACAO, ",
        "       C.CODIGO_CLIENTE, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL, C.E_MAIL, C.CONTATO, ",
        "       SUBSTR(TALVO.SO_NUMERO(TALVO_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(C.ID_ENTIDADE)), 1, 20) TELEFONE, ",
        "       " + local("ENDERECO") + " || NVL2(" + local("NUMERO") + ", ', ' || " + local("NUMERO") + ", NULL) ENDERECO, ",
        "       NVL(" + local("BAIRRO") + ", ' ') BAIRRO, ",
        "       SUBSTR(TALVO.SO_NUMERO(" + local("CEP") + "), 1, 10) CEP, ",
        "       NVL(L.LONGITUDE, NVL(C.LONGITUDE, 0)) LONGITUDE, NVL(L.LATITUDE, NVL(C.LATITUDE, 0)) LATITUDE, ",
        "       " + doLocal("UF") + " UF, " + doLocal("CIDADE") + " CIDADE, ",
        "       DECODE(L.UF, NULL, 'cliente', 'localEntrega') IDENTIFICAUF, ",
        "       " + doLocal("ID_CIDADE_RAVEX") + " ID_CIDADE_RAVEX, " + doLocal("ID_UF_RAVEX") + " ID_UF_RAVEX, ",
        "       PE.SEQUENCIAL_LOCAL_ENTREGA, TC.ID_INTEGRACAO_RAVEX GRUPOREFERENCIAID, ",
        "       C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, PE.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX ",
        "  FROM TALVO_VEN.PEDIDO PE ",
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE) ",
        "  JOIN TALVO_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE ",
        "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA ",
        " WHERE PE.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND PE.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
    });
    Q_ValidaClienteRavex.SQL().SetStrings({
        "SELECT C.CODIGO_CLIENTE, C.SEQUENCIAL_TIPO_CLIENTE, C.ID_INTEGRACAO_RAVEX CLIENTE_INTEGRACAO_RAVEX, ",
        "       TC.ID_INTEGRACAO_RAVEX TIPO_CLIENTE_INTEGRACAO_RAVEX, TC.DESCRICAO DESCRICAO_TIPO_CLIENTE ",
        "  FROM TALVO_FIN.CLIENTE C ",
        "  JOIN TALVO_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE ",
        " WHERE C.CODIGO_CLIENTE = :codigo_cliente ",
    });
    // The products are an inner join, so an item without a matching product is missing from the
    // rows and from TOTAL_REGISTRO alike, and the count compared in IntegraPedido still agrees
    // with the walk.
    Q_ItemPedido.SQL().SetStrings({
        "SELECT I.QUANTIDADE, I.VALOR_UNITARIO, I.SEQUENCIAL_ITEM_PEDIDO, I.ID_INTEGRACAO_RAVEX ITEM_INTEGRACAO_RAVEX, ",
        "       PE.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX, P.ID_INTEGRACAO_RAVEX PROD_INTEGRACAO_RAVEX, ",
        "       P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO, P.UNIDADE_MEDIDA_INDEA, P.PESO_BRUTO, ",
        "       P.PESO_LIQUIDO, P.PRECO_VENDA, COUNT(*) OVER () TOTAL_REGISTRO ",
        "  FROM TALVO_VEN.PEDIDO PE ",
        "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO ",
        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        " WHERE PE.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND PE.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
        " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO ",
    });
    const std::string pesoMedio = "NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO)";
    const std::string expedido = "I.EXPEDIDO = 1 AND NVL(I.MODO_EMBARQUE, ' ') <> 'b'";
    // Gives the total as text with two decimals and a point, whatever decimal sign the session
    // uses: 1234.5 may come out as "1234,50" and becomes "1234.50". The mask has no thousands
    // separator, so a replaced comma can only be the decimal sign.
    const auto texto = [](const std::string& Soma) {
        return "REPLACE(TO_CHAR(" + Soma + ", 'FM9999999999999d00'), ',', '.')";
    };
    // Boxes: a shipped item counts its shipped quantity, or the ordered one when that is null or
    // 0; unit 'u' counts the quantity; anything else divides by the mean weight, with 1 as the
    // least. So 100 at a mean of 25 gives 4, and 10 gives 1. Weight: a shipped item uses its
    // recorded weight or else the quantity; 'u' multiplies by the mean, so 4 at 25 gives 100; the
    // rest take the quantity itself.
    Q_Peso.SQL().SetStrings({
        "SELECT P.CODIGO_PRODUTO, ",
        "       " + texto("ROUND(SUM(CASE WHEN " + expedido +
                          " THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO) "
                          "WHEN I.TIPO_UNIDADE_MEDIDA = 'u' THEN NVL(I.QUANTIDADE, 1) "
                          "WHEN NVL(" + pesoMedio + ", 0) = 0 THEN 1 "
                          "WHEN I.QUANTIDADE / " + pesoMedio + " >= 1 THEN I.QUANTIDADE / " + pesoMedio +
                          " ELSE 1 END))") + " QUANTIDADE_CAIXA, ",
        "       " + texto("SUM(CASE WHEN " + expedido +
                          " THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO) "
                          "WHEN I.TIPO_UNIDADE_MEDIDA = 'u' THEN I.QUANTIDADE * " + pesoMedio +
                          " ELSE NVL(I.QUANTIDADE, 0) END)") + " PESO_BRUTO, ",
        "       0 VOLUME ",
        "  FROM TALVO_VEN.PEDIDO PE ",
        "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO ",
        "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        " WHERE PE.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND PE.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
        " GROUP BY P.CODIGO_PRODUTO, P.PESO_BRUTO, P.VOLUME, P.QUANTIDADE_CAIXA ",
        " ORDER BY P.CODIGO_PRODUTO ",
    });
    Q_PedidoIntegracao.SQL().SetStrings({
        "SELECT ID_PEDIDO_INTEGRACAO, SITUACAO_INTEGRACAO FROM TALVO_VEN.PEDIDO_INTEGRACAO ",
        " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido ",
    });
    // Common tail of the two vehicle queries, which keeps their joins and their parameter alike.
    // Both joins are inner, so a vehicle without a type or an owner returns no row in either
    // query.
    const std::vector<std::string> frota = {
        "  FROM TALVO_FRO.V_EQUIPAMENTO E ",
        "  JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO ",
        "  JOIN TALVO_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO ",
        " WHERE E.CODIGO_EQUIPAMENTO = :codigo_equipamento ",
    };
    // The tare of a type is the largest among all vehicles of that type, not that of the
    // manifest's vehicle: with 7000 and 7500 registered it is 7500.
    Q_TipoVeiculo.SQL().SetStrings(Junta({
        "SELECT PR.CNPJ_CPF, PR.ID_INTEGRACAO_RAVEX TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX TIPOVEICULOID, ",
        "       E.NUMERO_PATRIMONIO FROTA, E.NUMERO_PLACA, TF.CAPACIDADE_M3 PESO, TF.CAPACIDADE_KG CUBAGEM, ",
        "       (SELECT MAX(X.TARA_KG) FROM TALVO_FRO.V_EQUIPAMENTO X WHERE X.CODIGO_TIPO = E.CODIGO_TIPO) TARA, ",
        "       E.CODIGO_TIPO, PR.DESCRICAO NOME, PR.CODIGO_PROPRIETARIO, TF.ID_INTEGRACAO_RAVEX ",
    }, frota));
    // Here the tare is the vehicle's own. TIPO_RODADO is turned into the number sent as eixos:
    // '02' and '05' give 2, and any other code, or none, gives 3.
    Q_Veiculo.SQL().SetStrings(Junta({
        "SELECT PR.ID_INTEGRACAO_RAVEX TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX TIPOVEICULOID, ",
        "       E.NUMERO_PATRIMONIO FROTA, E.NUMERO_PLACA PLACA, TF.CAPACIDADE_M3 PESO, TF.CAPACIDADE_KG CUBAGEM, ",
        "       E.TARA_KG TARA, DECODE(E.TIPO_RODADO, '02', 2, '05', 2, 3) TIPO_RODADO, ",
        "       PR.ID_INTEGRACAO_RAVEX, PR.CODIGO_PROPRIETARIO, PR.CNPJ_CPF, E.CODIGO_EQUIPAMENTO, ",
        "       E.ID_INTEGRACAO_RAVEX EQUIPAMENTOID ",
    }, frota));
}
