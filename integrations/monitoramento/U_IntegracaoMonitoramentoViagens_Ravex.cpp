// The Ravex invoiced trip of the trip-monitoring form (layout "X"): the trip, one delivery per order,
// the authorised invoices of each delivery and their items sent top-down with the id each answer
// returns stored on its row, and the cancel that withdraws the trip and clears the four levels.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens_RavexCorpo.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/net/Url.h"
#include "platform/text/Strings.h"

#include <stdexcept>

using platform::db::Query;
using platform::net::Json;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;
using namespace U_IntegracaoMonitoramentoViagens::Ravex;

namespace {

std::string Texto(Query& Consulta, const char* Coluna)
{
    return Consulta.FieldByName(Coluna).AsString();
}

}

namespace U_IntegracaoMonitoramentoViagens::Ravex {

std::string Ponto(Query& Consulta, const char* Coluna)
{
    return platform::text::StringReplace(Texto(Consulta, Coluna), ",", ".", true);
}

std::string Numero(double Valor)
{
    return std::to_string(static_cast<long long>(Valor));
}

Json Corpo(Query& Consulta, std::initializer_list<Membro> Membros)
{
    Json corpo = Json::object();
    for (const Membro& m : Membros) {
        switch (m.valor) {
        case Valor::Texto: corpo[m.chave] = Texto(Consulta, m.coluna); break;
        case Valor::Ponto: corpo[m.chave] = Ponto(Consulta, m.coluna); break;
        case Valor::Vazio: corpo[m.chave] = ""; break;
        case Valor::Nulo: corpo[m.chave] = nullptr; break;
        case Valor::Zero: corpo[m.chave] = 0; break;
        case Valor::Falso: corpo[m.chave] = false; break;
        case Valor::Verdadeiro: corpo[m.chave] = true; break;
        }
    }
    return corpo;
}

std::string IdGravado(Query& Consulta, const char* Coluna)
{
    const std::string id = Texto(Consulta, Coluna);
    return id == "0" ? std::string() : id;
}

void GravaId(const char* Sql, const std::string& Id, double Chave, const ChavesRavex& Outras)
{
    Query grava("Q_GravaIdRavex", "Data_Base");
    grava.SQL().SetStrings({Sql});
    if (Id.empty())
        grava.ParamByName("ID").Clear();
    else
        grava.ParamByName("ID").SetAsString(Id);
    grava.ParamByName("CHAVE").SetAsFloat(Chave);
    for (const auto& [nome, valor] : Outras)
        grava.ParamByName(nome).SetAsFloat(valor);
    grava.ExecSQL();
}

}

namespace {

const char* const kIdViagem =
    "UPDATE TALVO_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE";
const char* const kIdEntrega =
    "UPDATE TALVO_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE";
const char* const kIdNota =
    "UPDATE TALVO_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :CHAVE";
const char* const kIdItem =
    "UPDATE TALVO_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :CHAVE";

// The manifest of that number, of the company (0: every company).
const char* const kRomaneioDaEmpresa =
    "   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND (:CODIGO_EMPRESA = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA) ";

}

namespace {

using Op = TF_IntegracaoMonitoramentoViagens::OperacaoRavex;
const Op kLocalizaViagem{"Localizando Viagem Faturada", "GET", "localizarViagemFaturadaIdentificador",
                         "Localiza Viagem Faturada Pendente", "Atenção! Falha no Localiza Viagem Faturada - ",
                         kVerifique, true, true};
const Op kEnviaViagem{"Enviando Viagem Faturada", "POST", "enviarViagemFaturada", "Envio de Viagem Faturada Pendente",
                      "Atenção! Falha no Envio de Viagem Faturada - ", kVerique, true, true};
const Op kLocalizaEntrega{nullptr, "GET", "localizarEntrega", "Localiza Entrega Pendente",
                          "Atenção! Falha no Localiza Entrega - ", kVerifique, true, true};
const Op kEnviaEntrega{nullptr, "POST", "enviarEntrega", "Envio de Entrega Pendente", "Atenção! Falha no Envio de Entrega - ",
                       kVerique, true, true};
const Op kEnviaNota{nullptr, "POST", "enviarNotasFiscais", "Envio de Notas Fiscais Pendente",
                    "Atenção! Falha no Envio de Notas Fiscais - ", kVerique, false, false};
const Op kEnviaItem{nullptr, "POST", "enviarItensNotasFiscais", "Envio de Itens da Nota Fiscal Pendente",
                    "Atenção! Falha no Envio de Itens da Nota Fiscal - ", kVerique, false, false};
const Op kCancelaViagem{"Cancelando Viagem Faturada", "PUT", "enviarViagemFaturada", "Envio de Viagem Faturada Pendente",
                        "Atenção! Falha no Cancelamento da Viagem Faturada - ", kVerique, false, false, false, false,
                        "cancelarViagemFaturada"};

}

// The operation's request and Ravex's judgement of it; Parado when it ended pending or on its failure
// path, after the record and the red line.
TF_IntegracaoMonitoramentoViagens::DesfechoRavex TF_IntegracaoMonitoramentoViagens::ChamaRavex(
    const OperacaoRavex& O, const std::string& ARecurso, double AIdAPI, const Marcadores& Valores,
    const std::string& Sufixo, const std::string& Corpo, const PassosRavex& Passos)
{
    if (O.inicio && !O.inicioAposChecagem)
        exibirLog(O.inicio, clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, O.registroChecagem ? O.registroChecagem : O.registro, false,
                              Passos.aposAbrir)) {
        if (!O.pendenteFalso)
            platform::db::Abort();
        vErro = true;
        return DesfechoRavex::Parado;
    }
    if (O.inicio && O.inicioAposChecagem)
        exibirLog(O.inicio, clBlack);
    if (Passos.aposChecar)
        Passos.aposChecar();
    std::string url = Q_ParametrosIntegracao.FieldByName("RECURSO").AsString();
    for (const auto& [marcador, valor] : Valores)
        url = TrocaMarcador(url, marcador, valor);
    try {
        // The value appended to the resource URL stays one path segment.
        const auto resposta = Executa(O.metodo, url + platform::net::UrlEncode(Sufixo), Corpo);
        Objeto(resposta);
        const bool aceito = resposta.status == 200 && getCamposJsonString(resposta.body, "success") == "true";
        return aceito ? DesfechoRavex::Aceito : DesfechoRavex::Recusado;
    } catch (const std::exception& e) {
        FalhaRavex(O, Corpo, e.what());
        return DesfechoRavex::Parado;
    }
}

void TF_IntegracaoMonitoramentoViagens::FalhaRavex(const OperacaoRavex& O, const std::string& Corpo,
                                                   const std::string& Erro)
{
    const std::string retorno = restResponse.status ? restResponse.body : Erro;
    RegistroFalha(StatusFalha(), O.registro, Corpo, O.pendente);
    if (O.linhaFalha)
        exibirLog(O.linhaFalha + retorno + O.sufixoFalha, clRed);
    if (O.falhaComErro)
        vErro = true;
}

// A lookup: found or not, it goes on; false only when it ended pending or failed.
bool TF_IntegracaoMonitoramentoViagens::LocalizaRavex(const OperacaoRavex& O, const std::string& ARecurso,
                                                      double AIdAPI, const Marcadores& Valores,
                                                      const std::string& Sufixo, const char* Achou,
                                                      const char* NaoAchou, const char* Identificador)
{
    const DesfechoRavex desfecho = ChamaRavex(O, ARecurso, AIdAPI, Valores, Sufixo, "{}");
    if (desfecho == DesfechoRavex::Parado)
        return false;
    if (desfecho == DesfechoRavex::Recusado) {
        exibirLog(NaoAchou, clHighlight);
        return true;
    }
    vStatusCode = static_cast<int>(restResponse.status);
    exibirLog(Achou, clGreen);
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, Manifesto(), "{}", restResponse.body, Identificador);
    return true;
}

// A send whose accepted answer's "data" is stored by Sql on the row Chave; a refusal shows the
// answer in red and goes on, with vErro set when ErroNaRecusa.
bool TF_IntegracaoMonitoramentoViagens::EnviaRavexId(const OperacaoRavex& O, const std::string& ARecurso,
                                                     double AIdAPI, const Marcadores& Valores,
                                                     const std::string& Corpo, const GravacaoRavex& G,
                                                     const PassosRavex& Passos)
{
    const DesfechoRavex desfecho = ChamaRavex(O, ARecurso, AIdAPI, Valores, "", Corpo, Passos);
    if (desfecho == DesfechoRavex::Parado)
        return false;
    if (desfecho == DesfechoRavex::Recusado) {
        exibirLog(restResponse.body, clRed);
        if (G.erroNaRecusa)
            vErro = true;
        return true;
    }
    vStatusCode = static_cast<int>(restResponse.status);
    GravaId(G.sql, getCamposJsonString(restResponse.body, "data"), G.chave);
    exibirLog(G.sucesso, clGreen);
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, G.chaveLog, Corpo, restResponse.body,
                          G.identificador);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(const std::string& ARecurso, double AIdAPI)
{
    return LocalizaRavex(kLocalizaViagem, ARecurso, AIdAPI, {}, Texto(Q_ViagemFaturada, "IDENTIFICADOR"),
                         "Viagem Faturada encontrada", "Viagem Faturada não encontrada", "Localiza Viagem Faturada");
}

std::string TF_IntegracaoMonitoramentoViagens::CorpoViagemFaturada(platform::text::DateTime agora)
{
    Json corpo = Corpo(Q_ViagemFaturada, {{"identificador", "IDENTIFICADOR", T}});
    corpo["estimativaInicio"] = DataHoraIso(agora);
    corpo["estimativaFim"] = DataHoraIso(agora + 1.0);
    corpo.update(Corpo(Q_ViagemFaturada, {
        {"temperaturaMinima", "TEMPERATURAMINIMA", T}, {"temperaturaMaxima", "TEMPERATURAMAXIMA", T},
        {"produto", "", Valor::Vazio}, {"observacoes", "", Valor::Vazio}, {"tipo", "TIPO", T},
        {"pesoBrutoTotal", "PESOBRUTOTOTAL", P}, {"pesoLiquidoTotal", "PESOLIQUIDOTOTAL", P}, {"valor", "VALOR", P},
        {"numeroOrdemCarregamento", "", Valor::Vazio}, {"kmEstimado", "KMESTIMADO", T},
        {"quantidadeCaixas", "QUANTIDADECAIXAS", T}, {"possuiOrdemEspecial", "", Valor::Falso},
        {"divisaoEmpresarial", "DIVISAOEMPRESARIAL", T}, {"computarIndicador", "", Valor::Verdadeiro},
        {"origemId", "ORIGEMID", T}, {"destinoId", "DESTINOID", T}, {"tabelaFreteId", "TABELAFRETEID", T},
        {"motoristaId", "MOTORISTAID", T}, {"embarcadorId", "ID_EMBARCADOR_RAVEX", T}, {"unidadeId", "UNIDADEID", T},
        {"cooperativaId", "COOPERATIVAID", T}, {"transportadoraId", "TRANSPORTADORAID", T},
        {"veiculoId", "VEICULOID", T}, {"viagemPlanejadaId", "VIAGEMPLANEJADAID", T}, {"projetoId", "PROJETOID", T}}));
    return platform::net::ToJsonText(corpo);
}

bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(const std::string& ARecurso, double AIdAPI)
{
    // The server's time is read with the resource row, the body built once the checks passed.
    platform::text::DateTime agora;
    std::string corpo;
    return EnviaRavexId(kEnviaViagem, ARecurso, AIdAPI, {}, corpo,
                        {kIdViagem, vSequencialRomaneio, "Viagem Faturada enviada com sucesso", "",
                         "Confirmação de Envio de Viagem Faturada Concluído", true},
                        {[&] { agora = U_TALVO::DataHoraServidor(); }, [&] { corpo = CorpoViagemFaturada(agora); }});
}

bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(const std::string& ARecurso, double AIdAPI)
{
    return LocalizaRavex(kLocalizaEntrega, ARecurso, AIdAPI,
                         {{"id_viagem_monitoramento", Texto(Q_ViagemFaturada, "ID_MONITORAMENTO")},
                          {"id_integracao_ravex_pedido", Texto(Q_Entregas, "PONTOREFERENCIAID")}},
                         "", "Entrega encontrada", "Entrega não encontrada", "Localiza Entrega");
}

std::string TF_IntegracaoMonitoramentoViagens::CorpoEntrega()
{
    return platform::net::ToJsonText(Corpo(Q_Entregas, {
        {"sequencia", "SEQUENCIA", T}, {"quantidadeEstimadaNotasFiscais", "QUANTIDADEESTIMADANOTASFISCAIS", T},
        {"latitude", "LATITUDE", T}, {"longitude", "LONGITUDE", T}, {"dataEstimadaInicioEntrega", "", Nulo},
        {"dataEstimadaFimEntrega", "", Nulo}, {"pesoBruto", "PESO_BRUTO", P}, {"pesoLiquido", "PESO_LIQUIDO", P},
        {"cubagem", "", Zero}, {"tipoCliente", "TIPOCLIENTE", T}, {"cidade", "CIDADE", T}, {"bairro", "BAIRRO", T},
        {"pontoReferenciaId", "PONTOREFERENCIAID", T}, {"agendamentoDataHora", "", Nulo}}));
}

bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(const std::string& ARecurso, double AIdAPI)
{
    return EnviaRavexId(kEnviaEntrega, ARecurso, AIdAPI,
                        {{"id_viagem_monitoramento", Texto(Q_ViagemFaturada, "ID_MONITORAMENTO")}}, CorpoEntrega(),
                        {kIdEntrega, vSequencialPedido, "Entrega enviada com sucesso", Numero(vSequencialPedido),
                         "Confirmação de Envio de Entrega Concluído", true});
}

std::string TF_IntegracaoMonitoramentoViagens::CorpoNotaFiscal()
{
    Query& n = Q_NotasFiscais;
    Json corpo = Corpo(n, {{"sequencia", "SEQUENCIA", T}, {"numero", "NUMERO", T}, {"serie", "SERIE", T},
                           {"tipoOperacao", "TIPOOCORRENCIA", T}, {"estimativaInicio", "", Nulo},
                           {"estimativaFim", "", Nulo}, {"pesoBruto", "PESOBRUTO", P}, {"pesoLiquido", "PESOLIQUIDO", P},
                           {"cubagem", "", Zero}, {"valor", "VALOR", P}, {"quantidadeCaixas", "QUANTIDADECAIXAS", P},
                           {"observacoes", "", Nulo}, {"numeroOrdem", "", Nulo}, {"ordemEspecial", "", Valor::Falso}});
    if (!Texto(n, "NUMEROCTE").empty()) {
        corpo["numeroCte"] = Texto(n, "NUMEROCTE");
        corpo["dataEmissaoCte"] = DataHoraIso(n.FieldByName("DATAEMISSAOCTE").AsDateTime());
        corpo["valorCte"] = Ponto(n, "VALORCTE");
    }
    corpo.update(Corpo(n, {{"remetenteId", "REMETENDEID", T}, {"quantidadeEstimadaItens", "QUANTIDADEESTIMADAITENS", P},
                           {"gerenteId", "", Zero}, {"supervisorId", "", Zero}, {"vendedorId", "", Zero},
                           {"numeroPedido", "NUMEROPEDIDO", T}}));
    return platform::net::ToJsonText(corpo);
}

bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo = CorpoNotaFiscal();
    const DesfechoRavex desfecho = ChamaRavex(kEnviaNota, ARecurso, AIdAPI,
                    {{"id_viagem_monitoramento", Texto(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
                     {"id_entrega_monitoramento", Texto(Q_NotasFiscais, "NUMEROPEDIDO")}},
                    "", corpo);
    if (desfecho == DesfechoRavex::Parado)
        return false;
    if (desfecho == DesfechoRavex::Recusado) {
        FalhaRavex(kEnviaNota, corpo, restResponse.body);
        return false;
    }
    vStatusCode = static_cast<int>(restResponse.status);
    GravaId(kIdNota, getCamposJsonString(restResponse.body, "data"), vSequencialNota);
    exibirLog("Nota Fiscal enviada com sucesso", clGreen);
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, Numero(vSequencialNota), corpo, restResponse.body,
                          "Confirmação de Envio de Nota Fiscal Concluído");
    // Back on this invoice after the re-open: its items go under its own ids.
    openQuerys("MonitoramentoRavex");
    Q_NotasFiscais.Locate("ID_NOTA_FISCAL", platform::text::Variant(vSequencialNota));
    AbreItensNota(vSequencialNota);
    exibirLog("Enviando Itens da Nota Fiscal", clBlack);
    return EnviaItensPendentes(AIdAPI, nullptr);
}

// The invoice's items without Ravex id, sent in order until one answers false; the others logged,
// highlighted, as integrated, after Cabecalho when there is one.
bool TF_IntegracaoMonitoramentoViagens::EnviaItensPendentes(double AIdAPI, const char* Cabecalho)
{
    if (Cabecalho)
        exibirLog(Cabecalho, clBlack);
    for (Q_ItensNotasFiscais.First(); !Q_ItensNotasFiscais.Eof(); Q_ItensNotasFiscais.Next()) {
        const std::string item = Numero(Q_ItensNotasFiscais.FieldByName("ID_ITEM_NOTA").AsFloat());
        if (!IdGravado(Q_ItensNotasFiscais, "ID_INTEGRACAO_MONITORAMENTO").empty()) {
            exibirLog("Item Nota Fiscal: " + item + " já está integrado com Ravex", clHighlight);
            continue;
        }
        vSequencialItemNota = Q_ItensNotasFiscais.FieldByName("ID_ITEM_NOTA").AsFloat();
        exibirLog("Item Nota Fiscal: " + item, clBlack);
        if (!enviarItensNotasFiscais("enviarItensNotasFiscais", AIdAPI))
            return false;
    }
    return true;
}

std::string TF_IntegracaoMonitoramentoViagens::CorpoItemNota()
{
    return platform::net::ToJsonText(Corpo(Q_ItensNotasFiscais, {
        {"sequencia", "SEQUENCIA", T}, {"referenciaItem", "REFERENCIAITEM", T}, {"descricaoItem", "DESCRICAOITEM", T},
        {"unidade", "UNIDADE", T}, {"valorUnitario", "VALORUNITARIO", P}, {"quantidade", "QUANTIDADE", P},
        {"pesoBruto", "PESOBRUTO", P}, {"pesoLiquido", "PESOLIQUIDO", P}, {"prioridade", "PRIORIDADE", T},
        {"validoAte", "", Nulo}, {"dataFabricacao", "", Nulo}, {"produtoId", "PRODUTOID", T}}));
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(const std::string& ARecurso, double AIdAPI)
{
    return EnviaRavexId(kEnviaItem, ARecurso, AIdAPI,
                        {{"id_viagem_monitoramento", Texto(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO")},
                         {"id_entrega_monitoramento", Texto(Q_NotasFiscais, "NUMEROPEDIDO")},
                         {"id_integracao_monitoramento_nota", Texto(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA")}},
                        CorpoItemNota(),
                        {kIdItem, vSequencialItemNota, "Itens da Nota Fiscal enviado com sucesso...",
                         Numero(vSequencialItemNota), "Envio Itens da Nota Fiscal Concluído", false});
}

bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(const std::string& ARecurso, double AIdAPI)
{
    const std::string corpo = "{\"motivoId\":20020}";
    // The trip is read again once the resource row is open, before the checks.
    Marcadores valores;
    const DesfechoRavex desfecho =
        ChamaRavex(kCancelaViagem, ARecurso, AIdAPI, valores, "", corpo,
                   {[&] {
                        AbreDoRomaneio(Q_ViagemFaturada);
                        valores = {{"id_viagem_monitoramento", Texto(Q_ViagemFaturada, "ID_MONITORAMENTO")}};
                    },
                    {}});
    if (desfecho == DesfechoRavex::Parado)
        return false;
    if (desfecho == DesfechoRavex::Recusado) {
        if (getCamposJsonString(restResponse.body, "success") == "false")
            exibirLog(restResponse.body, clRed);
        return true;
    }
    vStatusCode = static_cast<int>(restResponse.status);
    const std::string retorno = restResponse.body;
    LimpaIdsRavex();
    exibirLog("Viagem Faturada cancelada com sucesso", clGreen);
    GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, "", corpo, retorno,
                          "Cancelamento Viagem Faturada Concluído");
    return true;
}

void TF_IntegracaoMonitoramentoViagens::LimpaIdsRavex()
{
    GravaId(kIdViagem, "", vSequencialRomaneio);
    openQuerys("MonitoramentoRavex");
    for (Q_Entregas.First(); !Q_Entregas.Eof(); Q_Entregas.Next())
        GravaId(kIdEntrega, "", Q_Entregas.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
        const double nota = Q_NotasFiscais.FieldByName("ID_NOTA_FISCAL").AsFloat();
        GravaId(kIdNota, "", nota);
        AbreItensNota(nota);
        for (Q_ItensNotasFiscais.First(); !Q_ItensNotasFiscais.Eof(); Q_ItensNotasFiscais.Next())
            GravaId(kIdItem, "", Q_ItensNotasFiscais.FieldByName("ID_ITEM_NOTA").AsFloat());
    }
}

void TF_IntegracaoMonitoramentoViagens::openQuerys(const std::string& vProcesso)
{
    if (Layout() != "X")
        return;
    if (vProcesso == "MonitoramentoRavex")
        for (Query* consulta : {&Q_ViagemFaturada, &Q_Entregas, &Q_NotasFiscais})
            AbreDoRomaneio(*consulta);
    if (vProcesso != "EnviaPedidoRavex")
        return;
    AbrePedido(Q_Pedido);
    Q_ValidaClienteRavex.Close();
    Q_ValidaClienteRavex.ParamByName("codigo_cliente").SetAsInteger(Q_Pedido.FieldByName("CODIGO_CLIENTE").AsInteger());
    Q_ValidaClienteRavex.Open();
    vCodigoCliente = Q_ValidaClienteRavex.FieldByName("CODIGO_CLIENTE").AsFloat();
    vSequencialTipoCliente = Q_ValidaClienteRavex.FieldByName("SEQUENCIAL_TIPO_CLIENTE").AsFloat();
}

void TF_IntegracaoMonitoramentoViagens::AbreItensNota(double IdNotaFiscal)
{
    Q_ItensNotasFiscais.Close();
    Q_ItensNotasFiscais.ParamByName("id_nota_fiscal").SetAsFloat(IdNotaFiscal);
    Q_ItensNotasFiscais.ParamByName("codigo_empresa").SetAsInteger(vCodigoEmpresa);
    Q_ItensNotasFiscais.ParamByName("sequencial_romaneio").SetAsFloat(vSequencialRomaneio);
    Q_ItensNotasFiscais.Open();
}

// The send of layout "X": the trip, its deliveries, then its invoices with their items.
void TF_IntegracaoMonitoramentoViagens::EnviaRavex(double AIdAPI)
{
    AbreDoRomaneio(Q_ViagemFaturada);
    if (!localizarViagemFaturadaIdentificador("localizarViagemFaturadaIdentificador", AIdAPI))
        return;
    if (IdGravado(Q_ViagemFaturada, "ID_MONITORAMENTO").empty()) {
        if (!enviarViagemFaturada("enviarViagemFaturada", AIdAPI))
            return;
    } else
        exibirLog("Viagem já está integrado com Ravex", clHighlight);
    if (vErro || !EnviaEntregas(AIdAPI) || vErro)
        return;
    openQuerys("MonitoramentoRavex");
    exibirLog("Enviando Notas Fiscais", clBlack);
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next())
        if (!EnviaNotaFiscal(AIdAPI))
            return;
    exibirLog("Notas Fiscal Concluída", clGreen);
}

bool TF_IntegracaoMonitoramentoViagens::EnviaEntregas(double AIdAPI)
{
    openQuerys("MonitoramentoRavex");
    for (Q_Entregas.First(); !Q_Entregas.Eof(); Q_Entregas.Next()) {
        vSequencialPedido = Q_Entregas.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        const std::string pedido = Numero(vSequencialPedido);
        exibirLog("Localizando Entrega: " + pedido, clBlack);
        if (!localizarEntrega("localizarEntrega", AIdAPI))
            return false;
        exibirLog("Enviando Entrega", clBlack);
        if (!IdGravado(Q_Entregas, "ID_ENTREGA_MONITORAMENTO").empty() || vErro) {
            exibirLog(vSequencialPedido == 0 ? std::string("Entrega já está integrado com Ravex")
                                             : "Entrega do pedido: " + pedido + " já está integrado com Ravex",
                      clHighlight);
            continue;
        }
        exibirLog("Entrega do pedido: " + pedido, clBlack);
        if (!enviarEntrega("enviarEntregas", AIdAPI))
            return false;
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::EnviaNotaFiscal(double AIdAPI)
{
    vSequencialNota = Q_NotasFiscais.FieldByName("ID_NOTA_FISCAL").AsFloat();
    const std::string nota = "Nota Fiscal Documento: " + Texto(Q_NotasFiscais, "NUMERO") + " Série: " +
                             Texto(Q_NotasFiscais, "SERIE");
    if (IdGravado(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA").empty()) {
        exibirLog(nota, clBlack);
        return enviarNotasFiscais("enviarNotasFiscais", AIdAPI);
    }
    exibirLog(nota + " já está integrado com Ravex", clHighlight);
    AbreItensNota(vSequencialNota);
    return EnviaItensPendentes(AIdAPI, "Verificando Itens Pendentes de Nota Fiscal Integrada");
}

void TF_IntegracaoMonitoramentoViagens::PreparaConsultasRavex()
{
    const auto somaNotas = [](const char* Coluna, const char* Nome) {
        return std::string("       (SELECT NVL(SUM(NS.") + Coluna + "), 0) FROM TALVO_MAT.NOTA_SAIDA NS "
               "WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) " + Nome + ", ";
    };
    Q_ViagemFaturada.SQL().SetStrings({
        "SELECT R.SEQUENCIAL_ROMANEIO IDENTIFICADOR, R.DATA_SAIDA ESTIMATIVAINICIO, R.DATA_SAIDA + 1 ESTIMATIVAFIM, ",
        "       0 TEMPERATURAMINIMA, 0 TEMPERATURAMAXIMA, 'DIS' TIPO, ",
        somaNotas("PESO_BRUTO", "PESOBRUTOTOTAL"),
        somaNotas("PESO_LIQUIDO", "PESOLIQUIDOTOTAL"),
        somaNotas("VALOR_TOTAL", "VALOR"),
        somaNotas("QUANTIDADE_VOLUMES", "QUANTIDADECAIXAS"),
        "       R.KM_FINAL KMESTIMADO, 0 POSSUEMORDEMESPECIAL, 0 DIVISAOEMPRESARIAL, 0 ORIGEMID, 0 DESTINOID, ",
        "       0 TABELAFRETEID, 0 MOTORISTAID, 0 VIAGEMPLANEJADAID, 0 PROJETOID, PA.ID_EMBARCADOR_RAVEX, ",
        "       PA.ID_EMPRESA_RAVEX UNIDADEID, PR.ID_INTEGRACAO_RAVEX COOPERATIVAID, PR.ID_INTEGRACAO_RAVEX TRANSPORTADORAID, ",
        "       EQ.ID_INTEGRACAO_RAVEX VEICULOID, NVL(R.ID_VIAGEM_MONITORAMENTO, 0) ID_MONITORAMENTO ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        "  LEFT JOIN TALVO_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = EQ.CODIGO_PROPRIETARIO ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        "  CROSS JOIN TALVO.CONFIG_TALVO CT ",
        " WHERE NVL(R.TRANSBORDO_CARGA, 0) = 0 ",
        "   AND NVL(R.SITUACAO, ' ') <> 'C' ",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS ",
        "                     JOIN TALVO_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA ",
        "                    WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) ",
        kRomaneioDaEmpresa,
        " ORDER BY R.DATA, R.SEQUENCIAL_ROMANEIO DESC ",
    });
    const auto local = [](const char* Coluna) {
        return std::string("NVL2(PE.SEQUENCIAL_LOCAL_ENTREGA, L.") + Coluna + ", C." + Coluna + ")";
    };
    Q_Entregas.SQL().SetStrings({
        "SELECT ROW_NUMBER() OVER (ORDER BY PE.ORDEM_CARREGAMENTO DESC, PE.SEQUENCIAL_PEDIDO) SEQUENCIA, ",
        "       1 QUANTIDADEESTIMADANOTASFISCAIS, " + local("LATITUDE") + " LATITUDE, " + local("LONGITUDE") + " LONGITUDE, ",
        "       NULL DATAESTIMADAINICIOENTREGA, NULL DATAESTIMADAFIMENTREGA, NULL AGENDAMENTODATAHORA, ",
        "       (SELECT NVL(SUM(NS.PESO_BRUTO), 0) FROM TALVO_MAT.NOTA_SAIDA NS ",
        "         WHERE NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO) PESO_BRUTO, ",
        "       (SELECT NVL(SUM(NS.PESO_LIQUIDO), 0) FROM TALVO_MAT.NOTA_SAIDA NS ",
        "         WHERE NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO) PESO_LIQUIDO, ",
        "       0 CUBAGEM, TC.DESCRICAO TIPOCLIENTE, " + local("CIDADE") + " || '/' || " + local("UF") + " CIDADE, ",
        "       " + local("BAIRRO") + " BAIRRO, C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, PE.SEQUENCIAL_PEDIDO, ",
        "       PE.ID_ENTREGA_MONITORAMENTO ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ",
        "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA ",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE ",
        "  LEFT JOIN TALVO_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE ",
        " WHERE NVL(R.SITUACAO, ' ') <> 'C' ",
        kRomaneioDaEmpresa,
        " ORDER BY PE.ORDEM_CARREGAMENTO DESC, PE.SEQUENCIAL_PEDIDO ",
    });
    Q_NotasFiscais.SQL().SetStrings({
        "SELECT 1 SEQUENCIA, 'E' TIPOOCORRENCIA, NF.NUMERO_DOCUMENTO NUMERO, NF.SERIE, ",
        "       SUM(NF.PESO_BRUTO) PESOBRUTO, SUM(NF.PESO_LIQUIDO) PESOLIQUIDO, SUM(NF.VALOR_TOTAL) VALOR, ",
        "       SUM(NVL(NF.QUANTIDADE_VOLUMES, 0)) QUANTIDADECAIXAS, SUM(NVL(NF.QUANTIDADE_VOLUMES, 0)) QUANTIDADEESTIMADAITENS, ",
        "       CT.NUMERO_DOCUMENTO NUMEROCTE, CT.DATA_EMISSAO DATAEMISSAOCTE, NVL(CT.VALOR_TOTAL_CARGA, 0) VALORCTE, ",
        "       PA.ID_EMBARCADOR_RAVEX REMETENDEID, R.ID_VIAGEM_MONITORAMENTO, NS.SEQUENCIAL_NOTA_SAIDA, ",
        "       PE.ID_ENTREGA_MONITORAMENTO NUMEROPEDIDO, NF.ID_INTEGRACAO_MONITORAMENTO ID_MONITORAMENTO_NOTA, ",
        "       NF.ID_NOTA_FISCAL ",
        "  FROM TALVO_NFE.NOTA_FISCAL NF ",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL ",
        "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ",
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = PE.SEQUENCIAL_ROMANEIO ",
        "       AND R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        "  LEFT JOIN (SELECT VP.SEQUENCIAL_PEDIDO, C.NUMERO_DOCUMENTO, C.DATA_EMISSAO, C.VALOR_TOTAL_CARGA ",
        "               FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP ",
        "               JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM ",
        "               JOIN TALVO_FIS.CTE C ON C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO ",
        "              WHERE C.SITUACAO = 'A') CT ON CT.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ",
        " WHERE NF.SITUACAO = 'A' ",
        "   AND NVL(R.SITUACAO, ' ') <> 'C' ",
        kRomaneioDaEmpresa,
        " GROUP BY NF.NUMERO_DOCUMENTO, NF.SERIE, CT.NUMERO_DOCUMENTO, CT.DATA_EMISSAO, CT.VALOR_TOTAL_CARGA, ",
        "          PA.ID_EMBARCADOR_RAVEX, R.ID_VIAGEM_MONITORAMENTO, NS.SEQUENCIAL_NOTA_SAIDA, ",
        "          PE.ID_ENTREGA_MONITORAMENTO, NF.ID_INTEGRACAO_MONITORAMENTO, NF.ID_NOTA_FISCAL ",
        " ORDER BY NF.NUMERO_DOCUMENTO ",
    });
    const auto peso = [](const char* Coluna) {
        return std::string("CASE WHEN I.UNIDADE_MEDIDA = 'KG' THEN I.QUANTIDADE ELSE I.QUANTIDADE * P.") + Coluna +
               " END";
    };
    Q_ItensNotasFiscais.SQL().SetStrings({
        "SELECT ROW_NUMBER() OVER (ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA) SEQUENCIA, ",
        "       ROW_NUMBER() OVER (ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA) PRIORIDADE, ",
        "       I.CODIGO_PRODUTO REFERENCIAITEM, I.DESCRICAO DESCRICAOITEM, I.UNIDADE_MEDIDA UNIDADE, ",
        "       I.VALOR_UNITARIO VALORUNITARIO, I.QUANTIDADE_VOLUMES QUANTIDADE, ",
        "       " + peso("PESO_BRUTO") + " PESOBRUTO, " + peso("PESO_LIQUIDO") + " PESOLIQUIDO, ",
        "       I.ID_ITEM_NOTA, I.ID_INTEGRACAO_MONITORAMENTO, I.ID_NOTA_FISCAL, P.ID_INTEGRACAO_RAVEX PRODUTOID ",
        "  FROM TALVO_NFE.ITEM_NOTA I ",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL ",
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ",
        "  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO ",
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL ",
        "   AND NVL(R.SITUACAO, ' ') <> 'C' ",
        kRomaneioDaEmpresa,
        " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA ",
    });
}
