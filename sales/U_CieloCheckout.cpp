#include "sales/U_CieloCheckout.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

using platform::net::Json;
using platform::text::Variant;

namespace {

// A refusal of the class: its text is the operation's status.
struct Recusa : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Configuracao(const char* Chave)
{
    return platform::os::Settings::Current().Get("checkout", Chave, "");
}

platform::net::HttpOptions Opcoes()
{
    platform::net::HttpOptions opcoes;
    opcoes.totalTimeout = std::chrono::milliseconds(
        std::stoll(platform::os::Settings::Current().Get("checkout", "tempo_limite_ms", "30000")));
    opcoes.connectTimeout = std::min(opcoes.connectTimeout, opcoes.totalTimeout);
    return opcoes;
}

const Json* Procura(const Json& No, const std::string& Nome)
{
    if (No.is_object()) {
        for (auto it = No.begin(); it != No.end(); ++it)
            if (platform::text::LowerCase(platform::text::Trim(it.key())) == Nome)
                return &it.value();
        for (const auto& filho : No)
            if (const Json* achado = Procura(filho, Nome))
                return achado;
    } else if (No.is_array() && !No.empty()) {
        return Procura(No.front(), Nome);
    }
    return nullptr;
}

// The answer's field, which must be there.
std::string Campo(const std::string& Resposta, const char* Nome)
{
    const std::string valor = TCieloCheckout::getCamposJsonString(Resposta, Nome);
    if (valor.empty())
        throw std::runtime_error(std::string("Resposta sem o campo \"") + Nome + "\": " + Resposta.substr(0, 200));
    return valor;
}

void Historico(const std::string& Pedido, const char* Operacao, int Status, double Valor, const Variant& Vigencia,
               const Variant& Link)
{
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT INTO TALVO_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, ",
         "       OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO) ",
         "VALUES (TALVO_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :PEDIDO, :OPERACAO, SYSDATE, SYSDATE, ",
         "        NVL(:VIGENCIA, SYSDATE + 15), :VALOR, :STATUS, :LINK)"},
        {{"PEDIDO", Variant(Pedido)},
         {"OPERACAO", Variant(std::string(Operacao))},
         {"VIGENCIA", Vigencia},
         {"VALOR", Variant(Valor)},
         {"STATUS", Variant(Status)},
         {"LINK", Link}});
}

}

namespace {

// The date part of an ISO answer date ("2026-12-31T..."), or empty.
Variant Validade(const std::string& Texto)
{
    try {
        if (Texto.size() < 10)
            return Variant::Null();
        return Variant(platform::text::EncodeDate(std::stoi(Texto.substr(0, 4)), std::stoi(Texto.substr(5, 2)),
                                                  std::stoi(Texto.substr(8, 2))));
    } catch (const std::exception&) {
        return Variant::Null();
    }
}

}

struct TCieloCheckout::Pedido {
    std::string numero, descricao, idLink;
    double valor = 0, peso = 0;
    std::string orderNumber, cartaoSituacao;
    // In cents.
    double valorEnviado = 0, valorTotalNota = 0;
};

std::string TCieloCheckout::getCamposJsonString(const std::string& json, const std::string& value)
{
    try {
        const Json raiz = platform::net::ParseJson(json);
        const Json* achado = Procura(raiz, platform::text::LowerCase(platform::text::Trim(value)));
        return achado ? platform::net::JsonScalarText(*achado) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

TCieloCheckout::Pedido TCieloCheckout::LePedido(const std::string& AIdPedido)
{
    platform::db::Query q("Q_PedidoCheckout", "Data_Base");
    q.SQL().SetStrings(
        {"SELECT P.NUMERO_PEDIDO, P.ID_LINK, E.TIPO_INTEGRACAO_API, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO, ",
         "       NVL(P.VALOR_ENVIADO, 0) VALOR_ENVIADO, NVL(P.VALOR_TOTAL_NOTA, 0) VALOR_TOTAL_NOTA, ",
         "       (SELECT NVL(SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2)), 0) FROM TALVO_VEN.ITEM_PEDIDO I ",
         "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(I.ROTULO, ' ') <> 'CANCELADO') VALOR_TOTAL, ",
         "       (SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(R.PESO_LIQUIDO, 0) ",
         "                            ELSE I.QUANTIDADE END), 0) ",
         "          FROM TALVO_VEN.ITEM_PEDIDO I JOIN TALVO_VEN.PRODUTO R ON R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) PESO, ",
         "       (SELECT MIN(R.DESCRICAO) FROM TALVO_VEN.ITEM_PEDIDO I ",
         "          JOIN TALVO_VEN.PRODUTO R ON R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) DESCRICAO_PRODUTOS ",
         "  FROM TALVO_VEN.PEDIDO P ",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA ",
         " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsString(AIdPedido);
    q.Open();
    if (q.IsEmpty())
        throw Recusa("Pedido não foi encontrado, Verifique.");
    if (q.FieldByName("TIPO_INTEGRACAO_API").IsNull() || q.FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1)
        throw Recusa("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    auto texto = [&q](const char* campo) { return q.FieldByName(campo).IsNull() ? "" : q.FieldByName(campo).AsString(); };
    return {texto("NUMERO_PEDIDO"), texto("DESCRICAO_PRODUTOS"), texto("ID_LINK"),
            q.FieldByName("VALOR_TOTAL").AsFloat(), q.FieldByName("PESO").AsFloat(), texto("ORDER_NUMBER_LINK"),
            texto("CARTAO_SITUACAO"), q.FieldByName("VALOR_ENVIADO").AsFloat(), q.FieldByName("VALOR_TOTAL_NOTA").AsFloat()};
}

std::string TCieloCheckout::Token()
{
    auto pedido = platform::net::HttpRequest::PostForm(Configuracao("servidor") + "/oauth2/token",
                                                       {{"grant_type", "client_credentials"}});
    pedido.auth = platform::net::HttpAuth::Basic(Configuracao("client_id"), Configuracao("client_secret"));
    platform::net::HttpClient cliente(Opcoes());
    const auto resposta = platform::net::CheckStatus(cliente.Send(pedido), "POST");
    return Campo(resposta.body, "access_token");
}

std::string TCieloCheckout::Envia(const std::string& Metodo, const std::string& Caminho, const std::string& Corpo)
{
    if (Configuracao("servidor").empty())
        throw std::runtime_error("Endereço do serviço de checkout não configurado ([checkout] servidor).");
    platform::net::HttpRequest pedido;
    pedido.method = Metodo;
    pedido.url = Configuracao("servidor") + Caminho;
    if (!Corpo.empty()) {
        pedido.body = Corpo;
        pedido.headers.push_back({"Content-Type", "application/json"});
    }
    pedido.auth = platform::net::HttpAuth::Bearer(Token());
    platform::net::HttpClient cliente(Opcoes());
    return platform::net::CheckStatus(cliente.Send(pedido), Metodo).body;
}

std::string TCieloCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    try {
        const Pedido pedido = LePedido(AIdPedido);
        Json corpo = {{"Type", "Asset"},
                      {"name", "Pedido (" + pedido.numero + ")"},
                      {"description", pedido.descricao},
                      {"showDescription", true},
                      {"price", static_cast<long long>(std::llround(pedido.valor * 100))},
                      {"weight", platform::net::JsonNumber(pedido.peso, 3)},
                      {"shipping", {{"type", "Free"}}},
                      {"SoftDescriptor", "Pedido" + pedido.numero}};
        AJsonRetorno = Envia("POST", "/links", platform::net::ToJsonText(corpo));
        const std::string id = Campo(AJsonRetorno, "id");
        const std::string url = Campo(AJsonRetorno, "shortUrl");
        const std::string preco = getCamposJsonString(AJsonRetorno, "price");
        const std::string validade = getCamposJsonString(AJsonRetorno, "expirationDate");
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, ",
                                       "       SITUACAO = 'E', CARTAO_SITUACAO = 'P' ",
                                       " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                      {{"ID_LINK", Variant(id)}, {"URL_LINK", Variant(url)},
                                       {"SEQUENCIAL_PEDIDO", Variant(AIdPedido)}});
        Historico(AIdPedido, "A", 1, preco.empty() ? pedido.valor : platform::text::StrToFloat(preco) / 100,
                  Validade(validade),
                  Variant(url));
        U_DigitacaoPedidoSQL::Executa({"BEGIN TALVO_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:PEDIDO); END;"},
                                      {{"PEDIDO", Variant(AIdPedido)}});
        transacao.Commit();
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    try {
        const Pedido pedido = LePedido(AIdPedido);
        if (pedido.idLink.empty())
            throw Recusa("ID Link Checkout Cielo não localizado, Verifique.");
        AJsonRetorno = Envia("DELETE", "/links/" + pedido.idLink, "");
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C' ",
                                       " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                      {{"SEQUENCIAL_PEDIDO", Variant(AIdPedido)}});
        Historico(AIdPedido, "C", 5, pedido.valor, Variant::Null(), Variant::Null());
        transacao.Commit();
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    try {
        const Pedido pedido = LePedido(AIdPedido);
        if (pedido.idLink.empty())
            throw Recusa("ID Link Checkout Cielo não localizado, Verifique.");
        AJsonRetorno = Envia("GET", "/links/" + pedido.idLink + "/payments", "");
        const std::string numero = getCamposJsonString(AJsonRetorno, "orderNumber");
        if (!numero.empty())
            U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = :NUMERO ",
                                           " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                          {{"NUMERO", Variant(numero)}, {"SEQUENCIAL_PEDIDO", Variant(AIdPedido)}});
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string TCieloCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    try {
        const Pedido pedido = LePedido(AIdPedido);
        if (pedido.cartaoSituacao == "C")
            throw Recusa("A Transação já está cancelado no sistema Cielo, Verifique.");
        if (pedido.orderNumber.empty())
            throw Recusa("Order Number Link não gerado para o pedido, Verifique.");
        if (pedido.valorEnviado < pedido.valorTotalNota)
            throw Recusa("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
                         "Verifique.");
        std::string caminho = "/orders/" + pedido.orderNumber + "/void";
        if (pedido.valorEnviado != pedido.valorTotalNota)
            caminho += "?amount=" + platform::text::FormatFloat("0", pedido.valorTotalNota);
        AJsonRetorno = Envia("PUT", caminho, "{}");
        if (AJsonRetorno.empty())
            throw Recusa("Retorno da API vazio. Por favor verifique.");
        const Json resposta = platform::net::ParseJson(AJsonRetorno);
        if (!resposta.is_object() || !resposta.contains("status") || !resposta.at("status").is_number_integer())
            throw std::runtime_error("Status da transação inválido: " + AJsonRetorno.substr(0, 200));
        const int status = resposta.at("status").get<int>();
        if (status < 1 || status > 8)
            return "OK";
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET CARTAO_SITUACAO = 'C', DATA_ALTERACAO = SYSDATE ",
                                       " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                      {{"SEQUENCIAL_PEDIDO", Variant(AIdPedido)}});
        Historico(AIdPedido, "C", status, pedido.valorTotalNota / 100, Variant::Null(), Variant::Null());
        transacao.Commit();
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}
