// The risk-management operations of the trip-monitoring form (layout "A"): the SMP of the manifest
// sent, searched and cancelled at the ApisulLog service, and their queries.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include "integrations/ApisulLog.h"
#include "platform/db/Errors.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

using platform::db::Query;
using platform::net::soap::Contract;
using platform::net::soap::Decimal;
using platform::net::soap::XsDateTime;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

using Janela = TF_IntegracaoMonitoramentoViagens;

namespace {

const char* const kSemSMP = "Romaneio não possui SMP, necessita ser enviado";

// The order part of the trip's points: one row per order and place, each with the manifest's total; the
// cargo of one order has the order's number after the customer.
std::vector<std::string> PontosDosPedidos(bool PedidoAposCliente, const std::vector<std::string>& Filtro)
{
    const std::string pedido = "E.SEQUENCIAL_PEDIDO, ";
    return Junta(Junta({"SELECT E.CODIGO_CLIENTE, " + (PedidoAposCliente ? pedido : "") + "SUBSTR(" +
                            Plano("E.NOME_FANTAZIA") + ", 1, 30) NOME_FANTASIA, " + LinhaEndereco() + " ENDERECO, ",
                        kColunasLocal,
                        "       , 'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA, ",
                        "       (SELECT TO_CHAR(SUM(NVL(V.VALOR_TOTAL_CONTABIL, 0)), 'FM9999999999990D00') ",
                        "          FROM TALVO_VEN.V_RELACAO_FATURAMENTO V ",
                        "         WHERE V.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) VALOR, ",
                        "       " + (PedidoAposCliente ? "" : pedido) + "2 PARTE, E.ORDEM_CARREGAMENTO ORDEM "},
                       EntregasSemExportacao()),
                 Filtro);
}

Contract Mensagens(const Contract* Retorno, const platform::net::soap::ContractType& Tipo)
{
    return Retorno ? *Retorno : Contract(Tipo);
}

}

void Janela::PreparaApisul()
{
    Q_RomaneioApisul.SQL().SetStrings({
        "SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_VEICULO, R.CODIGO_MOTORISTA, ",
        "       REPLACE(REPLACE(R.PLACA_VEICULO, ' ', ''), '-', '') PLACA_VEICULO, ",
        "       NVL(R.STATUS_MONITORAMENTO, '0') STATUS_MONITORAMENTO, T.RAZAO_SOCIAL TRANSPORTADORA_NOME, ",
        "       T.CGC TRANSPORTADORA_CNPJ, R.DATA_SAIDA ESTIMATIVAINICIO, R.DATA_SAIDA, E.CGC CNPJ_EMPRESA, ",
        "       R.OBSERVACOES ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
        "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    Q_VeiculoApisul.SQL().SetStrings({
        "SELECT R.CODIGO_VEICULO, REPLACE(REPLACE(R.PLACA_VEICULO, ' ', ''), '-', '') PLACA, E.UF_PLACA, ",
        "       E.CODIGO_TIPO, TF.DESCRICAO TIPOFROTA, T.CGC TRANSPORTADORA_CNPJ, E.RASTREADOR, E.ID_FABRICANTE, ",
        "       E.ID_TIPO_COMUNICACAO ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ",
        "  JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
        "  JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    Q_MotoristaApisul.SQL().SetStrings({
        "SELECT F.NOME MOTORISTA_NOME, EN.CPF_CNPJ CPF_CNPJ_MOTO, DECODE(EN.TIPO_ENTIDADE, 'J', 2, 1) TIPOMOTORISTA ",
        "  FROM TALVO_VEN.ROMANEIO R ",
        "  JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA ",
        "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE ",
        " WHERE R.CODIGO_EMPRESA = :codigo_empresa ",
        "   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
    });
    Q_LocalEntregaApisul.SQL().SetStrings(Junta(
        {"SELECT * FROM (",
         "SELECT TO_CHAR(E.CODIGO_EMPRESA) CODIGO_CLIENTE, E.RAZAO_SOCIAL NOME_FANTASIA, E.ENDERECO, E.NUMERO, ",
         "       E.CIDADE MUNICIPIO, NULL BAIRRO, E.UF ESTADO, E.CEP, E.LATITUDE, E.LONGITUDE, E.CGC CNPJ, ",
         "       NULL CODIGO_MUNICIPIO_IBGE, 'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA, NULL VALOR, ",
         "       NULL SEQUENCIAL_PEDIDO, 1 PARTE, 0 ORDEM ",
         "  FROM TALVO_FIS.EMPRESA E ",
         " WHERE E.CODIGO_EMPRESA = :codigo_empresa ",
         " UNION ALL "},
        Junta(PontosDosPedidos(false, {}), {") ORDER BY PARTE, ORDEM, SEQUENCIAL_PEDIDO "})));
    Q_CargaApisul.SQL().SetStrings(
        PontosDosPedidos(true, {"   AND E.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "}));
}

void Janela::HTTPRIOBeforeExecute(const std::string&, const std::string& SOAPRequest)
{
    mmRequest->SetText(SOAPRequest);
}

// The captured request with the token element's value hidden.
std::string Janela::RequisicaoMascarada() const
{
    static const std::regex elementoToken(R"((<token\b[^>]*>)[^<]*(</token>))");
    return std::regex_replace(mmRequest->Text(), elementoToken, "$1***$2");
}

std::shared_ptr<ApisulLog::ISMP> Janela::PortaSMP(bool Captura)
{
    const std::string url = Campo(Q_ParametrosIntegracao, "URL");
    if (url.empty())
        throw std::runtime_error("Atenção, URL da API " + Campo(Q_ParametrosIntegracao, "INTEGRACAO") +
                                 " não parametrizada no Console de Integração");
    auto transporte = Captura ? HTTPRIO : std::make_shared<platform::net::soap::THTTPRIO>();
    const platform::os::Settings& ajustes = platform::os::Settings::Current();
    transporte->Options().connectTimeout =
        ajustes.Milliseconds("smp", "connect_timeout_ms", std::chrono::milliseconds(10000));
    transporte->Options().totalTimeout = ajustes.Milliseconds("smp", "read_timeout_ms", std::chrono::milliseconds(60000));
    return ApisulLog::GetISMP(false, url, transporte);
}

void Janela::GravaLogSMP(int StatusCode, const std::string& Identificador, const std::string& Retorno,
                         const std::string& Envio)
{
    GravaLogMonitoramento(Campo(Q_ParametrosIntegracao, "NOME_RECURSO"), INCLUSAO,
                          Q_ParametrosIntegracao.FieldByName("ID_INTEGRACAO_API").AsFloat(), StatusCode, Manifesto(),
                          Envio, Retorno, Identificador);
}

void Janela::ExibeMensagens(const Contract& Retorno, const char* Lista, const std::string& Separador, TColor Cor)
{
    for (std::size_t i = 0; i < Retorno.ItemCount(Lista); ++i) {
        const Contract& m = Retorno.Item(Lista, i);
        exibirLog("Código: " + std::to_string(m.GetInt("Codigo")) + Separador + m.GetString("Mensagem"), Cor);
    }
}

Contract Janela::SMPDoRomaneio()
{
    for (Query* q : {&Q_RomaneioApisul, &Q_VeiculoApisul, &Q_MotoristaApisul, &Q_LocalEntregaApisul})
        AbreDoRomaneio(*q);
    Contract smp(ApisulLog::SMPModeloIntegracao);
    const std::string saida =
        platform::text::FormatDateTime("yyyy-mm-dd", Q_RomaneioApisul.FieldByName("DATA_SAIDA").AsDateTime());
    smp.SetDateTime("DataInicioViagem", XsDateTime::Parse(saida + "T00:00:00.000-03:00"));
    smp.SetInt("IdTipoOperacao", 2);
    smp.SetString("CNPJEmbarcador", Campo(Q_Parametros, "CNPJ_EMBARCADOR_APISULLOG"));
    smp.SetString("CNPJTransportadora", Campo(Q_RomaneioApisul, "TRANSPORTADORA_CNPJ"));
    smp.SetString("Observacao", Campo(Q_RomaneioApisul, "OBSERVACOES"));
    for (Q_VeiculoApisul.First(); !Q_VeiculoApisul.Eof(); Q_VeiculoApisul.Next()) {
        Contract& v = smp.AddItem("Veiculos");
        v.SetString("EmitenteCNPJ", Campo(Q_VeiculoApisul, "TRANSPORTADORA_CNPJ"));
        v.SetInt("IdTipoClassificacao", 1);
        v.SetString("TipoVeiculo", Campo(Q_VeiculoApisul, "TIPOFROTA"));
        v.SetInt("IdPerfil", 1);
        v.SetInt("IdTipoFaturamento", 2);
        v.SetString("Placa", Campo(Q_VeiculoApisul, "PLACA"));
        v.SetBoolean("Autonomo", true);
        Contract& r = v.AddItem("Rastreadores");
        r.SetInt("IdFabricante", Q_VeiculoApisul.FieldByName("ID_FABRICANTE").AsInteger());
        r.SetString("EmitenteCNPJ", Campo(Q_VeiculoApisul, "TRANSPORTADORA_CNPJ"));
        r.SetString("Numero", Campo(Q_VeiculoApisul, "RASTREADOR"));
        r.SetInt("IdTipoComunicacao", Q_VeiculoApisul.FieldByName("ID_TIPO_COMUNICACAO").AsInteger());
    }
    for (Q_MotoristaApisul.First(); !Q_MotoristaApisul.Eof(); Q_MotoristaApisul.Next()) {
        Contract& m = smp.AddItem("Motoristas");
        m.SetString("Nome", Campo(Q_MotoristaApisul, "MOTORISTA_NOME"));
        m.SetInt("IdTipoMotorista", 1);
        m.SetString("NumeroDocumento", Campo(Q_MotoristaApisul, "CPF_CNPJ_MOTO"));
        m.SetInt("IdTipoDocumento", Q_MotoristaApisul.FieldByName("TIPOMOTORISTA").AsInteger());
    }
    bool origem = true;
    for (Q_LocalEntregaApisul.First(); !Q_LocalEntregaApisul.Eof(); Q_LocalEntregaApisul.Next(), origem = false) {
        Contract& p = smp.AddItem("Pontos");
        p.SetString("Identificador", Campo(Q_LocalEntregaApisul, "CODIGO_CLIENTE"));
        p.SetString("Apelido", Campo(Q_LocalEntregaApisul, "NOME_FANTASIA"));
        p.SetString("Endereco", Campo(Q_LocalEntregaApisul, "ENDERECO") + "," + Campo(Q_LocalEntregaApisul, "NUMERO"));
        p.SetString("Cidade", Campo(Q_LocalEntregaApisul, "MUNICIPIO"));
        p.SetString("Estado", Campo(Q_LocalEntregaApisul, "ESTADO"));
        p.SetString("Pais", "BR");
        p.SetString("CEP", Campo(Q_LocalEntregaApisul, "CEP"));
        p.SetInt("TempoPermanencia", 1);
        p.SetInt("IdTipoPontoSMP", origem ? 1 : 2);
        if (origem)
            continue;
        AbreDoRomaneio(Q_CargaApisul, {{"SEQUENCIAL_PEDIDO", Campo(Q_LocalEntregaApisul, "SEQUENCIAL_PEDIDO")}});
        Contract& c = p.AddItem("Cargas");
        c.SetString("Projeto", Campo(Q_CargaApisul, "PROJETO"));
        c.SetString("TipoCarga", Campo(Q_CargaApisul, "TIPO_CARGA"));
        std::string valor = Campo(Q_LocalEntregaApisul, "VALOR");
        std::replace(valor.begin(), valor.end(), ',', '.');
        c.SetDecimal("ValorCarga", Decimal::Parse(valor));
    }
    return smp;
}

void Janela::btnApisulEnviaClick(Component*)
{
    AbreDoRomaneio(Q_ValidaStatusRomaneio);
    if (!Campo(Q_ValidaStatusRomaneio, "ANOSMP").empty()) {
        exibirLog("Romaneio já possui SMP", clGreen);
        return;
    }
    try {
        exibirLog("Enviando Romaneio:" + Manifesto(), clBlack);
        token = Q_ParametrosIntegracao.FieldByName("TOKEN").AsInteger();
        const Contract smp = SMPDoRomaneio();
        std::unique_ptr<Contract> resposta;
        try {
            resposta = PortaSMP(true)->InsereSMP(token, &smp);
        } catch (const std::exception& e) {
            exibirLog(std::string("Erro: ") + e.what(), clRed);
            GravaLogSMP(500, "InsereSMP", std::string("Erro: ") + e.what(), RequisicaoMascarada());
            platform::db::Abort();
        }
        const Contract retorno = Mensagens(resposta.get(), ApisulLog::RetornoInsereSMP);
        if (!retorno.GetBoolean("TransacaoOk")) {
            ExibeMensagens(retorno, "MensagensErro", " - Mensagem: ", clRed);
            GravaLogSMP(400, "InsereSMP", memoRetorno->Text(), RequisicaoMascarada());
            return;
        }
        ExibeMensagens(retorno, "MensagensSucesso", " - ", clGreen);
        // Kept whenever the service gave a number, with or without success messages.
        if (retorno.GetInt("NumeroSMP") > 0)
            GravaSMP("7", std::to_string(retorno.GetInt("NumeroSMP")) + "/" + std::to_string(retorno.GetInt("AnoSMP")));
        // The callers read this flag as the success of the send.
        vViagemFaturada = true;
        ExibeMensagens(retorno, "MensagensAviso", " - ", clBlue);
        exibirLog("SMP Inserido", clGreen);
        GravaLogSMP(200, "InsereSMP", memoRetorno->Text(), RequisicaoMascarada());
    } catch (const std::exception& e) {
        exibirLog(std::string("Erro: ") + e.what(), clRed);
        GravaLogSMP(500, "InsereSMP", std::string("Erro: ") + e.what(), RequisicaoMascarada());
    }
}

Contract Janela::ChaveSMP(const platform::net::soap::ContractType& Tipo)
{
    Contract chave(Tipo);
    chave.SetInt("NumeroSMP", Q_ValidaStatusRomaneio.FieldByName("NUMEROSMP").AsInteger());
    chave.SetInt("AnoSMP", Q_ValidaStatusRomaneio.FieldByName("ANOSMP").AsInteger());
    return chave;
}

void Janela::btnApisulBuscaClick(Component*)
{
    AbreDoRomaneio(Q_ValidaStatusRomaneio);
    if (Campo(Q_ValidaStatusRomaneio, "NUMEROSMP").empty()) {
        exibirLog(kSemSMP, clBlue);
        return;
    }
    exibirLog("Iniciando Busca Romaneio:" + Manifesto(), clBlack);
    token = Q_ParametrosIntegracao.FieldByName("TOKEN").AsInteger();
    const Contract chave = ChaveSMP(ApisulLog::BuscaSMPModeloIntegracao);
    std::unique_ptr<Contract> resposta;
    try {
        resposta = PortaSMP(false)->BuscaSMP(token, &chave);
    } catch (const std::exception& e) {
        exibirLog(std::string("Erro: ") + e.what(), clRed);
        GravaLogSMP(500, "BuscaSMP", std::string("Erro: ") + e.what(), "");
        platform::db::Abort();
    }
    const Contract retorno = Mensagens(resposta.get(), ApisulLog::RetornoBuscaSMP);
    if (!retorno.GetBoolean("TransacaoOk")) {
        ExibeMensagens(retorno, "MensagensErro", " - Mensagem: ", clRed);
        GravaLogSMP(400, "BuscaSMP", memoRetorno->Text(), "");
        return;
    }
    GravaLogSMP(200, "BuscaSMP", memoRetorno->Text(), "");
    const Contract* smp = retorno.GetContract("SMP");
    exibirLog(smp ? smp->GetString("Status") : std::string(), clGreen);
}

void Janela::btnApisulCancelaClick(Component*)
{
    token = Q_ParametrosIntegracao.FieldByName("TOKEN").AsInteger();
    AbreDoRomaneio(Q_ValidaStatusRomaneio);
    if (Campo(Q_ValidaStatusRomaneio, "NUMEROSMP").empty()) {
        exibirLog(kSemSMP, clBlue);
        return;
    }
    exibirLog("Cancelando Romaneio:" + Manifesto(), clBlack);
    const Contract chave = ChaveSMP(ApisulLog::CancelaSMPModeloIntegracao);
    std::unique_ptr<Contract> resposta;
    try {
        resposta = PortaSMP(false)->CancelaSMP(token, &chave);
    } catch (const std::exception& e) {
        exibirLog(std::string("Erro: ") + e.what(), clRed);
        GravaLogSMP(400, "CancelamentoSMP", std::string("Erro: ") + e.what(), "");
        platform::db::Abort();
    }
    const Contract retorno = Mensagens(resposta.get(), ApisulLog::RetornoCancelaSMP);
    if (!retorno.GetBoolean("TransacaoOk")) {
        ExibeMensagens(retorno, "MensagensErro", " - Mensagem: ", clRed);
        GravaLogSMP(400, "CancelamentoSMP", memoRetorno->Text(), "");
        return;
    }
    if (!retorno.GetBoolean("SMPCancelada"))
        return;
    GravaSMP("0", "");
    GravaLogSMP(200, "CancelamentoSMP", memoRetorno->Text(), "");
    exibirLog("Cancelamento SMP Concluído", clGreen);
}

void Janela::GravaSMP(const std::string& Status, const std::string& IdSMP)
{
    Query grava("Q_GravaSMP", "Data_Base");
    grava.SQL().Add("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS, ID_INTEGRACAO_APISUL = :ID_SMP "
                    " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    grava.ParamByName("STATUS").SetAsString(Status);
    grava.ParamByName("ID_SMP").SetAsString(IdSMP);
    grava.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    grava.ExecSQL();
}
