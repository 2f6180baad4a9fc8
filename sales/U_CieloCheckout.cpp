/*
 * Carries out the card-payment operations of a sales order against the Cielo checkout API: payment
 * links, payment queries, capture and void. A public method describes its operation in an
 * Operacao, and Executa runs it: read the order, check it and build the path parameter, renew the
 * token if needed, send the request, then store the reply in the order and in the card transaction
 * history. Checks and storing steps signal failure by throwing; Executa turns the exception into
 * the returned text, and "OK" means success. The history links the calls, because the amount in
 * its latest row is what a later capture or void is compared with. At program start the end of the
 * code also installs a factory through which the fiscal-document console reaches the same
 * checkout.
 */
#include "sales/U_CieloCheckout.h"

#include "edoc/U_eDoc_Cartao.h"
#include "integrations/CorvinelCheckout_API_Conn.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "platform/db/Query.h"
#include "platform/net/Json.h"
#include "platform/text/Currency.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using platform::db::Query;
using platform::net::Json;
using platform::text::DateTime;
using platform::text::Variant;

// The order as LePedido read it before the request; the storing steps use these values and do not
// read the order again. LePedido fills it by position, so a field added or moved here must be
// added or moved there too.
struct TCieloCheckout::Pedido {
    std::string idPedido, numero, idLink, orderNumber, cartaoSituacao, idApi, descricao;
    // Digit strings: amounts in cents, the weight in grams.
    std::string valorTotal, valorEnviado, valorTotalNota, peso;
};

// What sets one operation apart from another; Executa holds the steps they share. An empty
// parametro means no path parameter and an empty antes means no preparation, but grava is called
// without a test and must be set.
struct TCieloCheckout::Operacao {
    const char* recurso;
    // Passed twice to RequestJson. The link operations also hand the same letter to
    // GravaRetornoLink, where 'D' selects a different write.
    const char* letra;
    // The operation's own checks and the parameter that follows the service path.
    std::function<std::string(const Pedido&)> parametro;
    // The link object as body (with "showDescription" or not); otherwise an empty object.
    bool corpoLink = false;
    // Has an effect only together with corpoLink, since ObjetoLink is not called otherwise.
    bool descricaoVisivel = false;
    // Called once the result is "OK", with the order as it was before the request and the reply's
    // text. It may throw, and its message then becomes the operation's result.
    std::function<void(TCorvinelCheckoutConn&, const Pedido&, const std::string&)> grava;
    // The link-payments query's expired-payment rule.
    bool verificaVigencia = false;
    // Runs before the order is read.
    std::function<void(TCorvinelCheckoutConn&, const std::string&)> antes;

    using Parametro = std::function<std::string(const Pedido&)>;
    using Grava = std::function<void(TCorvinelCheckoutConn&, const Pedido&, const std::string&)>;
    Operacao(const char* Recurso, const char* Letra, Parametro P, Grava G)
        : recurso(Recurso), letra(Letra), parametro(std::move(P)), grava(std::move(G))
    {
    }
};

namespace {

// The value is in days, the unit of DateTime::Value(): 360 hours / 24 = 15, so adding it to a date
// moves it 15 days on.
constexpr double kHorasVigencia = 360.0 / 24.0;

// A refusal of the class: its text is the operation's result.
struct Recusa : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kRetornoVazio = "Retorno da API vazio. Por favor verifique.";

// A whole number sent as a JSON number or as its digits.
long long Inteiro(const Json& Valor, const char* Nome)
{
    // Cents, status codes and lifetimes in seconds pass through here, so a fraction is refused and
    // not rounded.
    if (Valor.is_number_integer())
        return Valor.get<long long>();
    const std::string texto = Valor.is_string() ? Valor.get<std::string>() : platform::net::ToJsonText(Valor);
    // stoll stops at the first character it cannot use, so the count of characters read has to
    // equal the length: "1500" gives 1500, while "15.5" stops after 2 of 4 characters and is
    // refused. An empty or overflowing text makes stoll throw, and that ends in the same message
    // below.
    std::size_t lidos = 0;
    try {
        const long long numero = std::stoll(texto, &lidos);
        if (lidos == texto.size())
            return numero;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("'" + texto + "' não é um número inteiro válido no campo " + Nome + " da resposta");
}

std::string Texto(const Json& Objeto, const char* Nome)
{
    return platform::net::JsonScalarText(platform::net::JsonMember(Objeto, Nome));
}

Json Objeto(const std::string& Resposta)
{
    // An empty reply gets a message of its own before parsing. Text that parses to something other
    // than an object is quoted in the error, cut to 200 characters.
    if (Resposta.empty())
        throw Recusa(kRetornoVazio);
    Json objeto = platform::net::ParseJson(Resposta);
    if (!objeto.is_object())
        throw std::runtime_error("A resposta não é um objeto JSON: " + Resposta.substr(0, 200));
    return objeto;
}

// An ISO 8601 date and time as written, its zone ignored.
DateTime DataIso(const std::string& Texto)
{
    // The fields are taken by position, so only the full dashed form passes: in
    // "2024-03-05T14:07:09-03:00" the year is at 0, the month at 5 and the day at 8. Letters in
    // place of digits make stoi throw.
    if (Texto.size() < 10 || Texto[4] != '-' || Texto[7] != '-')
        throw std::runtime_error("'" + Texto + "' não é uma data válida no formato ISO 8601");
    DateTime data = platform::text::EncodeDate(std::stoi(Texto.substr(0, 4)), std::stoi(Texto.substr(5, 2)),
                                               std::stoi(Texto.substr(8, 2)));
    // The time counts only when it is complete to the seconds and follows a 'T'; otherwise the
    // result is midnight of that day. Fractions of a second and the zone after position 19 are not
    // read.
    if (Texto.size() >= 19 && Texto[10] == 'T')
        data = DateTime(data.Value() + platform::text::EncodeTime(std::stoi(Texto.substr(11, 2)),
                                                                   std::stoi(Texto.substr(14, 2)),
                                                                   std::stoi(Texto.substr(17, 2)), 0)
                                           .Value());
    return data;
}

// Turns the status word of a payment, in Portuguese or English and in either case, into the number
// kept in the history. An unknown word gives 0, for which the Desfecho functions return null, so
// nothing is stored for it.
int RetornaStatusTransacao(const std::string& Texto)
{
    static const std::vector<std::pair<int, std::vector<std::string>>> kStatus = {
        {1, {"PENDENTE", "PENDING"}},
        {2, {"PAGO", "PAID"}},
        {3, {"NEGADO", "DENIED"}},
        {4, {"EXPIRADO", "EXPIRED"}},
        {5, {"CANCELADO", "CANCELED", "ANULADO", "VOIDED"}},
        {6, {"NÃO FINALIZADO", "NOT FINISHED"}},
        {7, {"AUTORIZADO", "AUTHORIZED"}},
        {8, {"CHARGEBACK"}},
    };
    const std::string maiusculo = platform::text::UpperCase(Texto);
    for (const auto& [codigo, textos] : kStatus)
        for (const auto& t : textos)
            if (maiusculo == t)
                return codigo;
    return 0;
}

// A block of statements on the connector's connection, committed at once.
void ExecutaBloco(TCorvinelCheckoutConn& Conn, const std::vector<std::string>& Linhas,
                  const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    // A name used several times in the text, as PEDIDO is in the update and in the history insert,
    // is given once in the list.
    Query q("Q_Bloco", Conn.NomeConexao());
    q.SQL().SetStrings(Linhas);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// Ends in a semicolon and so fits only inside a BEGIN ... END block. The blocks that use it bind
// all nine parameters, with null for what does not apply. LePedido reads VALOR of the row with the
// highest ID as the amount sent, so the value stored here decides what a later capture or void may
// ask for.
const char* const kInsereHistorico =
    "INSERT INTO TALVO_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, "
    "DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO, BANDEIRA, CODIGO_AUTORIZACAO) "
    "VALUES (TALVO_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :PEDIDO, :OPERACAO, SYSDATE, :DATA_EVENTO, :VIGENCIA, "
    ":VALOR, :STATUS, :LINK, :BANDEIRA, :AUTORIZACAO); ";

// For an order number the null matters: the update wraps it in NVL, so a reply without one keeps
// the number already stored.
Variant TextoOuNulo(const std::string& Texto)
{
    return Texto.empty() ? Variant::Null() : Variant(Texto);
}

Variant Data(const DateTime& Valor)
{
    return Variant(Valor);
}

// An amount that the query left null arrives as an empty string and counts as zero, where stoll
// would throw.
std::int64_t Cents(const std::string& Digitos)
{
    return Digitos.empty() ? 0 : std::stoll(Digitos);
}

// An amount in cents as the decimal value of the history.
Variant Reais(std::int64_t Centavos)
{
    // One cent is kScale / 100 of the scaled units, so the conversion stays in whole numbers: 1234
    // cents become 12.34 with no floating-point rounding.
    return Variant(platform::text::Currency::FromScaled(Centavos * (platform::text::Currency::kScale / 100)));
}

void GravaRetornoLink(TCorvinelCheckoutConn& Conn, const TCieloCheckout::Pedido& P, const std::string& Resposta,
                      char Letra)
{
    // A deletion does not look at the reply. It clears the link, marks the card state 'C' and
    // writes a history row with status 5 and no amount, which LePedido later reads as zero sent.
    if (Letra == 'D') {
        ExecutaBloco(Conn,
                     {"BEGIN UPDATE TALVO_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C', ",
                      "DATA_ALTERACAO = SYSDATE WHERE SEQUENCIAL_PEDIDO = :PEDIDO; ", kInsereHistorico, "END;"},
                     {{"PEDIDO", Variant(P.idPedido)}, {"OPERACAO", Variant("C")},
                      {"DATA_EVENTO", Data(platform::text::Now())}, {"VIGENCIA", Variant::Null()},
                      {"VALOR", Variant::Null()}, {"STATUS", Variant(5)}, {"LINK", Variant::Null()},
                      {"BANDEIRA", Variant::Null()}, {"AUTORIZACAO", Variant::Null()}});
        return;
    }
    // Creating, updating and querying a link share this path. The whole reply is read before the
    // block runs, so a missing or malformed price or date leaves the order as it was.
    const Json resposta = Objeto(Resposta);
    const std::string id = Texto(resposta, "id");
    const std::string url = Texto(resposta, "shortUrl");
    const long long preco = Inteiro(platform::net::JsonMember(resposta, "price"), "price");
    // A link without an expiry date is taken to hold for 15 days from now. AutorizacaoVigente
    // later compares this stored validity with the current time.
    const DateTime vigencia = resposta.contains("expirationDate")
                                  ? DataIso(Texto(resposta, "expirationDate"))
                                  : DateTime(platform::text::Now().Value() + kHorasVigencia);
    // The 'A' operation marks the row as the pre-authorisation that AutorizacaoVigente looks for.
    // The order update, the history row and the customer notification call share one block, so an
    // error in one of them undoes the statements before it.
    ExecutaBloco(Conn,
                 {"BEGIN UPDATE TALVO_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :LINK, SITUACAO = 'E', ",
                  "CARTAO_SITUACAO = 'P', DATA_ALTERACAO = SYSDATE WHERE SEQUENCIAL_PEDIDO = :PEDIDO; ",
                  kInsereHistorico, "TALVO_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:PEDIDO); END;"},
                 {{"ID_LINK", Variant(id)}, {"PEDIDO", Variant(P.idPedido)}, {"OPERACAO", Variant("A")},
                  {"DATA_EVENTO", Data(platform::text::Now())}, {"VIGENCIA", Data(vigencia)},
                  {"VALOR", Reais(preco)}, {"STATUS", Variant(1)},
                  {"LINK", Variant(url)}, {"BANDEIRA", Variant::Null()}, {"AUTORIZACAO", Variant::Null()}});
}

// The stored states of a payment's status: order situation, card state, history operation.
struct Desfecho {
    // Left empty in the outcomes of DesfechoOrderNumber, whose write does not touch the order's
    // SITUACAO.
    const char* situacao;
    const char* cartao;
    const char* operacao;
};

// Null means there is nothing to store yet: pending (1), not finished (6) and unknown (0) end
// there. Authorised (7) counts as paid (2), and a chargeback (8) or an expiry (4) counts as a
// cancellation (5). The results are static, so the pointer stays valid for the caller.
const Desfecho* DesfechoPagamentoLink(int Status)
{
    static const Desfecho pago{"A", "A", "P"}, negado{"C", "R", "C"}, cancelado{"C", "C", "C"};
    switch (Status) {
    case 2:
    case 7:
        return &pago;
    case 3:
        return &negado;
    case 4:
    case 5:
    case 8:
        return &cancelado;
    default:
        return nullptr;
    }
}

// Reuses the grouping of DesfechoPagamentoLink and recognises the group by its letters, so
// changing the letters there changes the choice here. Status 7 gives operation 'P' there and so
// the paid outcome with 'F' here; status 3 gives card state 'R' and so the denied one.
const Desfecho* DesfechoOrderNumber(int Status)
{
    static const Desfecho pago{"", "A", "F"}, negado{"", "R", "C"}, cancelado{"", "C", "C"};
    const Desfecho* link = DesfechoPagamentoLink(Status);
    return !link ? nullptr : link->operacao[0] == 'P' ? &pago : link->cartao[0] == 'R' ? &negado : &cancelado;
}

void GravaRetornoPagamentosLink(TCorvinelCheckoutConn& Conn, const TCieloCheckout::Pedido& P,
                                const std::string& Resposta)
{
    const Json resposta = Objeto(Resposta);
    const Json& pedidos = platform::net::JsonMember(resposta, "orders");
    if (!pedidos.is_array())
        throw std::runtime_error("O campo 'orders' da resposta JSON não é uma lista");
    // No payment has been made through the link so far: the order stays unchanged and the
    // operation still ends as "OK".
    if (pedidos.empty())
        return;
    // Only the first entry of the list decides the order's state; further entries are not read.
    const Json& primeiro = pedidos.front();
    const std::string orderNumber = Texto(primeiro, "orderNumber");
    const Json& pagamento = platform::net::JsonMember(primeiro, "payment");
    const DateTime criado = DataIso(Texto(pagamento, "createdDate"));
    const int status = RetornaStatusTransacao(Texto(pagamento, "status"));
    const long long preco = Inteiro(platform::net::JsonMember(pagamento, "price"), "price");
    const Desfecho* d = DesfechoPagamentoLink(status);
    if (!d)
        return;
    // The COMMIT stands before replication mode is switched off, so both the order update and the
    // history row are committed while the mode is on. The validity stored counts 15 days from now,
    // not from the payment's creation date.
    ExecutaBloco(Conn,
                 {"BEGIN TALVO.PKG_RPL.ENABLE_REPLICATION_MODE; ",
                  "UPDATE TALVO_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER, ORDER_NUMBER_LINK), ",
                  "SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO, DATA_ALTERACAO = SYSDATE ",
                  "WHERE SEQUENCIAL_PEDIDO = :PEDIDO; ", kInsereHistorico, "COMMIT; ",
                  "TALVO.PKG_RPL.DISABLE_REPLICATION_MODE; END;"},
                 {{"ORDER_NUMBER", TextoOuNulo(orderNumber)}, {"SITUACAO", Variant(d->situacao)},
                  {"CARTAO", Variant(d->cartao)}, {"PEDIDO", Variant(P.idPedido)}, {"OPERACAO", Variant(d->operacao)},
                  {"DATA_EVENTO", Data(criado)},
                  {"VIGENCIA", Data(DateTime(platform::text::Now().Value() + kHorasVigencia))},
                  {"VALOR", Reais(preco)}, {"STATUS", Variant(status)},
                  {"LINK", Variant::Null()}, {"BANDEIRA", Variant::Null()}, {"AUTORIZACAO", Variant::Null()}});
}

void GravaRetornoOrderNumber(TCorvinelCheckoutConn& Conn, const TCieloCheckout::Pedido& P,
                             const std::string& Resposta)
{
    const Json resposta = Objeto(Resposta);
    // Stays empty when the cart has no items, while a first item without a unit price gives "0".
    // The difference shows further down, where an empty text is refused as a number and "0" is
    // accepted.
    std::string preco;
    const Json& itens = platform::net::JsonMember(platform::net::JsonMember(resposta, "cart"), "items");
    if (itens.is_array() && !itens.empty())
        preco = itens.front().contains("unitPrice") ? Texto(itens.front(), "unitPrice") : "0";
    const Json& pagamento = platform::net::JsonMember(resposta, "payment");
    const DateTime criado = DataIso(Texto(pagamento, "createdDate"));
    const DateTime finalizado = DataIso(Texto(pagamento, "finishedDate"));
    const int status = RetornaStatusTransacao(Texto(pagamento, "status"));
    const std::string autorizacao = pagamento.contains("authorizationCode") ? Texto(pagamento, "authorizationCode") : "";
    const std::string bandeira = pagamento.contains("brand") ? Texto(pagamento, "brand") : "";
    const Desfecho* d = DesfechoOrderNumber(status);
    if (!d)
        return;
    // Converted only after the status check, so a reply without items causes no error while the
    // payment is still pending. The link offers the whole order as one item at one price, which is
    // why the first item's unit price serves as the order's amount.
    const long long valor = Inteiro(Json(preco), "unitPrice");
    // The update skips an order that already has this card state, but the history row is written
    // all the same. Here the 15 days of validity count from the payment's finish date.
    ExecutaBloco(Conn,
                 {"BEGIN UPDATE TALVO_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO ",
                  "WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CARTAO_SITUACAO <> :CARTAO; ", kInsereHistorico, "END;"},
                 {{"CARTAO", Variant(d->cartao)}, {"PEDIDO", Variant(P.idPedido)}, {"OPERACAO", Variant(d->operacao)},
                  {"DATA_EVENTO", Data(criado)}, {"VIGENCIA", Data(DateTime(finalizado.Value() + kHorasVigencia))},
                  {"VALOR", Reais(valor)}, {"STATUS", Variant(status)},
                  {"LINK", Variant::Null()}, {"BANDEIRA", TextoOuNulo(bandeira)},
                  {"AUTORIZACAO", TextoOuNulo(autorizacao)}});
}

// The reason why a status does not count as captured, or null when the capture may be stored. Paid
// (2) and authorised (7) pass, and so does a number outside the list, which the caller's range
// check then leaves unstored.
const char* RecusaCaptura(long long Status)
{
    switch (Status) {
    case 1:
    case 6:
        return "Transação em processamento";
    case 3:
        return "Transação não autorizada";
    case 4:
        return "Transação expirada";
    case 5:
        return "Transação cancelada pelo logista";
    case 8:
        return "Transação cancelada pelo cliente";
    default:
        return nullptr;
    }
}

void GravaRetornoTransacao(TCorvinelCheckoutConn& Conn, const TCieloCheckout::Pedido& P,
                           const std::string& Resposta, bool Captura)
{
    const Json resposta = Objeto(Resposta);
    const long long status = Inteiro(platform::net::JsonMember(resposta, "status"), "status");
    // Only a capture is judged by the status. With status 3 it throws before the write, so the
    // order keeps its state and the caller receives "Erro ao capturar a transação: Transação não
    // autorizada".
    if (Captura)
        if (const char* recusa = RecusaCaptura(status))
            throw Recusa(std::string("Erro ao capturar a transação: ") + recusa);
    if (status < 1 || status > 8)
        return;
    // The amount stored is the invoice total read before the request, not one from the reply. A
    // capture sets card state 'A' with operation 'V'; a void sets 'C' for both.
    ExecutaBloco(Conn,
                 {"BEGIN UPDATE TALVO_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO; ",
                  kInsereHistorico, "END;"},
                 {{"CARTAO", Variant(Captura ? "A" : "C")}, {"PEDIDO", Variant(P.idPedido)},
                  {"OPERACAO", Variant(Captura ? "V" : "C")}, {"DATA_EVENTO", Data(platform::text::Now())},
                  {"VIGENCIA", Variant::Null()}, {"VALOR", Reais(Cents(P.valorTotalNota))},
                  {"STATUS", Variant(static_cast<int>(status))}, {"LINK", Variant::Null()},
                  {"BANDEIRA", Variant::Null()}, {"AUTORIZACAO", Variant::Null()}});
}

// Reads the order with its amounts already turned into digit strings by the database. The masks
// force two decimals for money and three for weight, and both '.' and ',' are then removed, so the
// result does not depend on which of them the session uses as decimal sign: 1234.5 becomes
// "123450" cents and 2.5 kg becomes "2500" grams.
TCieloCheckout::Pedido LePedido(TCorvinelCheckoutConn& Conn, const std::string& AIdPedido)
{
    // An item's kilograms and value, by shipped or not and by unit.
    const char* const kilos =
        "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 AND R.TIPO_UNIDADE_EXPEDICAO = 'L' THEN NVL(I.QUANTIDADE_PESO, I.QUANTIDADE) "
        "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, R.PESO_LIQUIDO) "
        "     ELSE I.QUANTIDADE END";
    // Unit price times the quantity it applies to. For an unshipped item counted in units but
    // weighed in KG, 10 units averaging 1.2 kg at 5.00 give 10 * 1.2 * 5.00 = 60.00. Once shipped,
    // the recorded weight replaces the estimate where there is one.
    const char* const valor =
        "I.VALOR_UNITARIO * CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN "
        "  CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND R.CODIGO_UNIDADE_PESO = 'KG' "
        "       THEN NVL(I.QUANTIDADE_PESO, I.QUANTIDADE * I.PESO_MEDIO_ESTOQUE) "
        "       WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE) "
        "       ELSE NVL(I.QUANTIDADE_PESO, I.QUANTIDADE) END "
        "ELSE CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND R.CODIGO_UNIDADE_PESO = 'KG' "
        "          THEN I.QUANTIDADE * I.PESO_MEDIO_ESTOQUE "
        "          ELSE I.QUANTIDADE END END";
    // One item's text: description, kilograms and value.
    const std::string segmento = std::string("RPAD(SUBSTR(R.DESCRICAO, 1, 20), 20) || ' - ' || TO_CHAR(") + kilos +
                                 ", '9G999D000') || '(KG) - ' || TO_CHAR(ROUND(" + valor + ", 2), 'L999G999D00') || '|'";
    // Without receivables linked to the order the invoice total falls back to the amount sent, so
    // ComValor finds the two equal. Each product segment ends in '|' and LISTAGG adds a ','
    // between them; the outer REPLACE turns that "|," back into '|', after the text has been cut
    // to 512 characters.
    Query q("TPedido", Conn.NomeConexao());
    q.SQL().SetStrings({
        "SELECT X.*, ",
        "       REPLACE(REPLACE(TO_CHAR(X.VALOR_TOTAL_N, 'fm999G999G999D00'), '.', ''), ',', '') VALOR_TOTAL, ",
        "       REPLACE(REPLACE(TO_CHAR(X.VALOR_ENVIADO_N, 'fm999G999G999D00'), '.', ''), ',', '') VALOR_ENVIADO, ",
        "       REPLACE(REPLACE(TO_CHAR(NVL(X.VALOR_NOTA_N, X.VALOR_ENVIADO_N), 'fm999G999G999D00'), '.', ''), ',', '') ",
        "         VALOR_TOTAL_NOTA, ",
        "       REPLACE(REPLACE(TO_CHAR(X.PESO_N, 'fm999G999G999D000'), '.', ''), ',', '') PESO ",
        "  FROM (SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.SITUACAO, ",
        "               P.CARTAO_SITUACAO, E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API, ",
        "               NVL(TALVO_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL_N, ",
        "               NVL((SELECT H.VALOR FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H ",
        "                     WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) ",
        "                             FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H2 ",
        "                            WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO_N, ",
        "               (SELECT SUM(T.VALOR) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT, TALVO_FIN.TITULO_RECEBER T ",
        "                 WHERE RT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "                   AND T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER) VALOR_NOTA_N, ",
        std::string("               (SELECT NVL(SUM(CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN NVL(I.QUANTIDADE_PESO, I.QUANTIDADE) ") +
            "                                WHEN I.TIPO_UNIDADE_MEDIDA = 'U' ",
        "                                THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, R.PESO_LIQUIDO) ",
        "                                ELSE I.QUANTIDADE END), 0) ",
        "                  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO R ",
        "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "                   AND R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) PESO_N, ",
        "               REPLACE(SUBSTR((SELECT LISTAGG(" + segmento + ", ',') ",
        "                         WITHIN GROUP (ORDER BY NULL) ",
        "                  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO R ",
        "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "                   AND R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 1, 512), '|,', '|') DESCRICAO_PRODUTOS ",
        "          FROM TALVO_VEN.PEDIDO P, TALVO_FIN.ESPECIE_COBRANCA E ",
        "         WHERE E.ID_ESPECIE_COBRANCA(+) = P.ID_ESPECIE_COBRANCA ",
        "           AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X",
    });
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsString(AIdPedido);
    q.Open();
    if (q.IsEmpty())
        throw Recusa("Pedido não foi encontrado, Verifique.");
    // The collection type is outer-joined, so an order without one still returns a row and gets
    // this message, not the one for a missing order.
    if (q.FieldByName("TIPO_INTEGRACAO_API").IsNull() || q.FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1)
        throw Recusa("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    // Null becomes an empty string, which the later checks read as "not there".
    auto texto = [&q](const char* campo) { return q.FieldByName(campo).IsNull() ? "" : q.FieldByName(campo).AsString(); };
    // Filled by position in the order of the fields of Pedido. They are all strings, so the
    // compiler would not notice two swapped values.
    return TCieloCheckout::Pedido{AIdPedido,
            texto("NUMERO_PEDIDO"),
            platform::text::Trim(texto("ID_LINK")),
            texto("ORDER_NUMBER_LINK"),
            texto("CARTAO_SITUACAO"),
            platform::text::FormatFloat("0", q.FieldByName("ID_INTEGRACAO_API").AsFloat()),
            texto("DESCRICAO_PRODUTOS"),
            texto("VALOR_TOTAL"),
            texto("VALOR_ENVIADO"),
            texto("VALOR_TOTAL_NOTA"),
            texto("PESO")};
}

Json ObjetoLink(const TCieloCheckout::Pedido& P, bool DescricaoVisivel)
{
    // The order is offered as a single item. Price and weight go out as the digit strings of
    // LePedido, in cents and grams, and showDescription as the text "true", not as a JSON boolean.
    Json link = Json::object();
    link["Type"] = "Asset";
    link["name"] = "Pedido (" + P.numero + ")";
    link["description"] = P.descricao;
    if (DescricaoVisivel)
        link["showDescription"] = "true";
    link["price"] = P.valorTotal;
    link["weight"] = P.peso;
    link["shipping"] = Json{{"type", "Free"}};
    link["SoftDescriptor"] = "Pedido" + P.numero;
    return link;
}

// Whether the order's latest pre-authorisation still holds.
bool AutorizacaoVigente(TCorvinelCheckoutConn& Conn, const std::string& AIdPedido)
{
    Query q("Q_AutorizacaoVigente", Conn.NomeConexao());
    // An aggregate without GROUP BY returns one row even when nothing matches, so the field can be
    // read without an empty check; COUNT(*) = 0 then gives 0. The order's delivery date stands in
    // only when none of the 'A' rows has a validity.
    q.SQL().SetStrings({"SELECT CASE WHEN COUNT(*) = 0 THEN 0 ",
                        "            WHEN NVL(MAX(H.VIGENCIA_AUTORIZACAO), MAX(P.DATA_ENTREGA)) >= SYSDATE THEN 1 ",
                        "            ELSE 0 END VIGENTE ",
                        "  FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H, TALVO_VEN.PEDIDO P ",
                        " WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO ",
                        "   AND H.SEQUENCIAL_PEDIDO = :PEDIDO ",
                        "   AND H.OPERACAO = 'A'"});
    q.ParamByName("PEDIDO").SetAsString(AIdPedido);
    q.Open();
    return q.FieldByName("VIGENTE").AsInteger() == 1;
}

// A new access token for the API when the stored one is no longer valid.
void ValidaToken(TCorvinelCheckoutConn& Conn, const std::string& AIdPedido, const std::string& AIdAPI)
{
    Query api("TDadosAPI", Conn.NomeConexao());
    api.SQL().SetStrings({"SELECT ID_INTEGRACAO_API, NOME, USUARIO, SENHA, TRIM(TOKEN) TOKEN, VALIDADE_TOKEN ",
                          "  FROM TALVO_MAT.INTEGRACAO_API ",
                          " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"});
    api.ParamByName("ID_INTEGRACAO_API").SetAsString(AIdAPI);
    api.Open();
    // The stored token is kept as long as its expiry lies ahead. A missing API row or a null
    // expiry leads to a new request.
    if (!api.IsEmpty() && !api.FieldByName("VALIDADE_TOKEN").IsNull() &&
        platform::text::Now().Value() < api.FieldByName("VALIDADE_TOKEN").AsDateTime().Value())
        return;
    // Whatever fails in here, from a disabled "Token" resource to the database update, reaches the
    // caller as the one fixed message below; the detail is dropped.
    try {
        TCorvinelCheckoutConn gerador;
        if (!gerador.RecursoHabilitado(AIdAPI, "Token"))
            throw std::runtime_error("Token");
        int status = 0;
        std::string retorno;
        const std::string resultado =
            gerador.RequestJson(AIdAPI, "I", gerador.RetornaNomeServico(AIdAPI, "Token"), "", AIdPedido,
                                Json::object(), "", status, retorno, "I", TAutenticacao::BASIC, false, true);
        // The connector's "OK" is not enough: the HTTP status must also lie between 200 and 299
        // before the reply is read as a token.
        if (resultado != "OK" || status < 200 || status > 299)
            throw std::runtime_error("Falha ao gerar o Token de Autenticação.");
        const Json resposta = Objeto(retorno);
        const std::string token = Texto(resposta, "access_token");
        Texto(resposta, "token_type");
        const long long segundos = Inteiro(platform::net::JsonMember(resposta, "expires_in"), "expires_in");
        // Seconds become a fraction of a day: 3600 / 86400 is about 0.0417, one hour from now.
        const DateTime validade(platform::text::Now().Value() + static_cast<double>(segundos) / 86400.0);
        ExecutaBloco(Conn,
                     {"UPDATE TALVO_MAT.INTEGRACAO_API SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE ",
                      " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"},
                     {{"TOKEN", Variant(token)}, {"VALIDADE", Data(validade)}, {"ID_INTEGRACAO_API", Variant(AIdAPI)}});
    } catch (const std::exception&) {
        throw Recusa("Falha ao gerar novo token.");
    }
}

// Used as the parametro of an operation, so an order without a link is refused before a token or a
// request is spent on it.
std::string ExigeLink(const TCieloCheckout::Pedido& P)
{
    if (platform::text::Trim(P.idLink).empty())
        throw Recusa("ID Link Checkout Cielo não localizado, Verifique.");
    return P.idLink;
}

std::string ExigeOrderNumber(const TCieloCheckout::Pedido& P)
{
    if (P.orderNumber.empty())
        throw Recusa("Order Number Link não gerado para o pedido, Verifique.");
    return P.orderNumber;
}

// The order number with the action, and the invoice's total when less was invoiced than sent.
std::string ComValor(const TCieloCheckout::Pedido& P, const std::string& Acao)
{
    // Both amounts are in cents. With 10000 sent and 8000 invoiced, a capture gives "<order
    // number>/capture?amount=8000"; with equal amounts the query part is left out; with 12000
    // invoiced it is refused, because more than the amount sent cannot be charged.
    const std::int64_t enviado = Cents(P.valorEnviado), nota = Cents(P.valorTotalNota);
    if (enviado < nota)
        throw Recusa("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
                     "Verifique.");
    return P.orderNumber + "/" + Acao + (enviado != nota ? "?amount=" + P.valorTotalNota : "");
}

}

std::string TCieloCheckout::getCamposJsonString(const std::string& json, const std::string& value)
{
    return U_MonitoramentoViagem::getCamposJsonString(json, value, true);
}

// Runs one operation from start to end on a connector of its own. The order is read and checked
// before the token, and the token is renewed before the request that authenticates with OAUTH2.
std::string TCieloCheckout::Executa(const std::string& AIdPedido, std::string& AJsonRetorno, const Operacao& Op)
{
    try {
        TCorvinelCheckoutConn conn;
        // Has to come before the order is read, so that LePedido sees the values this step
        // changes.
        if (Op.antes)
            Op.antes(conn, AIdPedido);
        const Pedido pedido = LePedido(conn, AIdPedido);
        const std::string parametro = Op.parametro ? Op.parametro(pedido) : "";
        const Json corpo = Op.corpoLink ? ObjetoLink(pedido, Op.descricaoVisivel) : Json::object();
        std::string resultado = "OK";
        // A resource that is not enabled skips the token and the request but leaves the result at
        // "OK". The storing step then works on the text the caller passed in AJsonRetorno.
        if (conn.RecursoHabilitado(pedido.idApi, Op.recurso)) {
            const bool vigente = Op.verificaVigencia ? AutorizacaoVigente(conn, AIdPedido) : true;
            ValidaToken(conn, AIdPedido, pedido.idApi);
            int status = 0;
            resultado = conn.RequestJson(pedido.idApi, Op.letra, conn.RetornaNomeServico(pedido.idApi, Op.recurso),
                                         Op.recurso, AIdPedido, corpo, parametro, status, AJsonRetorno, Op.letra,
                                         TAutenticacao::OAUTH2, Op.verificaVigencia, vigente);
        }
        // The API has already answered at this point. An exception from here on therefore returns
        // an error text although the request itself was made.
        if (resultado == "OK")
            Op.grava(conn, pedido, AJsonRetorno);
        return resultado;
    } catch (const std::exception& e) {
        // No std::exception leaves this method: refusals, parsing errors and database errors alike
        // come back as their message, so callers compare the result with "OK".
        return e.what();
    }
}

std::string TCieloCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    // There is no link yet, so no check and no path parameter are given.
    Operacao op("CriarLinkPagamento", "I", nullptr,
                [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) { GravaRetornoLink(c, p, r, 'I'); });
    op.corpoLink = op.descricaoVisivel = true;
    op.antes = [](TCorvinelCheckoutConn& c, const std::string& id) {
        // Such an id skips the percentage update and is left to LePedido, which refuses an order
        // it cannot find.
        if (id.empty() || id == "0")
            return;
        ExecutaBloco(c, {"BEGIN TALVO_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(:PEDIDO); END;"},
                     {{"PEDIDO", Variant(id)}});
    };
    return Executa(AIdPedido, AJsonRetorno, op);
}

std::string TCieloCheckout::AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    Operacao op("AtualizarLinkPagamento", "U", ExigeLink,
                [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) { GravaRetornoLink(c, p, r, 'U'); });
    // The description still goes out in the body, but without showDescription.
    op.corpoLink = true;
    return Executa(AIdPedido, AJsonRetorno, op);
}

std::string TCieloCheckout::ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    // More than a read: a successful reply is stored as on creation, with the order's states set
    // again, a new 'A' row in the history and the link notification called.
    return Executa(AIdPedido, AJsonRetorno,
                   Operacao("ConsultarLinkPagamento", "G", ExigeLink,
                            [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) {
                                GravaRetornoLink(c, p, r, 'G');
                            }));
}

std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    return Executa(AIdPedido, AJsonRetorno,
                   Operacao("ExcluirLinkPagamento", "D", ExigeLink,
                            [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) {
                                GravaRetornoLink(c, p, r, 'D');
                            }));
}

std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    // ExigeLink runs first, so the path is built only for an order that has a link: "<link
    // id>/payments".
    Operacao op("ConsultarPagamentoIDLink", "G", [](const Pedido& p) { return ExigeLink(p) + "/payments"; },
                GravaRetornoPagamentosLink);
    // Makes Executa look up whether the pre-authorisation still holds and pass the answer on to
    // RequestJson.
    op.verificaVigencia = true;
    return Executa(AIdPedido, AJsonRetorno, op);
}

std::string TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                                  std::string& AJsonRetorno)
{
    // Needs the order number that ConsultarPagamentoIDLink stores from the link's first payment,
    // so that query has to have found one before.
    return Executa(AIdPedido, AJsonRetorno,
                   Operacao("ConsultarPagamentoCheckoutOrderNumber", "G", ExigeOrderNumber, GravaRetornoOrderNumber));
}

std::string TCieloCheckout::CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    // ComValor adds the amount only when less was invoiced than sent.
    return Executa(AIdPedido, AJsonRetorno,
                   Operacao("CapturarTransacao", "U", [](const Pedido& p) { return ComValor(p, "capture"); },
                            [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) {
                                GravaRetornoTransacao(c, p, r, true);
                            }));
}

std::string TCieloCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno)
{
    return Executa(AIdPedido, AJsonRetorno,
                   Operacao(
                       "CancelarTransacao", "U",
                       [](const Pedido& p) {
                           // Checked on the stored card state, before the amounts and before any
                           // request, so a second void of the same order ends here.
                           if (p.cartaoSituacao == "C")
                               throw Recusa("A Transação já está cancelado no sistema Cielo, Verifique.");
                           return ComValor(p, "void");
                       },
                       [](TCorvinelCheckoutConn& c, const Pedido& p, const std::string& r) {
                           GravaRetornoTransacao(c, p, r, false);
                       }));
}

namespace {

// The fiscal-document console's card steps run on this checkout.
class CheckoutConsole : public ICheckoutCartao {
public:
    std::string ConsultarPagamentoCheckoutOrderNumber(double Pedido, std::string& Json) override
    {
        // The console identifies orders by a double; the "0" format writes it as plain digits
        // without decimals, 1234.0 as "1234", which is the form the order queries bind.
        return checkout_.ConsultarPagamentoCheckoutOrderNumber(platform::text::FormatFloat("0", Pedido), Json);
    }
    std::string CapturarTransacao(double Pedido, std::string& Json) override
    {
        return checkout_.CapturarTransacao(platform::text::FormatFloat("0", Pedido), Json);
    }

private:
    TCieloCheckout checkout_;
};

// The constant exists for its initialiser, which runs during static initialisation and sets the
// factory. Each call of the factory creates a new console object, owned by the caller through the
// unique_ptr.
const bool instalado = [] {
    CriaCheckoutCartao = [] { return std::unique_ptr<ICheckoutCartao>(new CheckoutConsole); };
    return true;
}();

}
