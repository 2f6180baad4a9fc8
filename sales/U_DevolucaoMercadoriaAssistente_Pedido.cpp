// The wizard's order record: the order query and its writes, a new order's defaults and the
// checks before an order row is posted.
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include "core/U_TALVO.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DevolucaoDigitacaoPedido.h"

#include <algorithm>
#include <memory>
#include <regex>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Field;
using platform::text::Variant;

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// The statement marker of the return wizard.
const char* const kMarcaAssistente = "/* PRG #5123 */";

// One branch of the order query: the orders with a sales team (Equipe) or those without one.
std::vector<std::string> RamoPedido(bool Equipe)
{
    // Both branches must list the same columns in the same order, because SqlPedido joins them
    // with UNION ALL; that is why the branch without a team returns NULL for the two team columns.
    // The inner join on EQUIPE_VENDA in one branch and the ID_EQUIPE_VENDA IS NULL test in the
    // other keep an order from coming out of both. SITUACAO 'C' is filtered out, and NVL keeps
    // rows whose SITUACAO is null. The computed SITUACAO_PEDIDO is a different column: there 'C'
    // means at least one item and a total that reaches PEDIDO_MINIMO. For 10 items with
    // PESO_LIQUIDO 2 and price 5, unit 'U' gives value 100 and weight 20, while 'P' gives 50 and
    // 10.
    return {
    "SELECT P.*, TRUNC(P.DATA_EMISSAO) EMISSAO,",
    "       (SELECT R.NOME FROM TALVO_FIN.REGIAO_VENDA R WHERE R.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA) REGIAO_VENDA,",
    "       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, C.CGC CGC_CLIENTE, EC.FANTASIA NOME_FANTASIA_CLIENTE,",
    "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.SEQUENCIAL_SITUACAO_CLIENTE, C.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,",
    "       (SELECT S.DESCRICAO FROM TALVO_FIN.SITUACAO_CLIENTE S",
    "         WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE) DESCRICAO_SITUACAO_CLIENTE,",
    "       T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA_PRECO,",
    "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
    "       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, RP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,",
    "       RP.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE, RP.PERCENTUAL_LIMITE_PEDIDO,",
    "       (SELECT E.DESCRICAO FROM TALVO_FIN.ESPECIE_COBRANCA E",
    "         WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA) DESCRICAO_ESPECIE_COBRANCA,",
    "       (SELECT G.DESCRICAO FROM TALVO_VEN.CATEGORIA_PEDIDO G",
    "         WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO) DESCRICAO_CATEGORIA,",
    "       (SELECT M.NUMERO_LACRE FROM TALVO_VEN.ROMANEIO M WHERE M.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) NUMERO_LACRE,",
    "       (SELECT F.RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA F WHERE F.CODIGO_EMPRESA = P.CODIGO_EMPRESA) RAZAO_SOCIAL,",
    "       (SELECT X.DESCRICAO FROM TALVO_VEN.SECAO_COMERCIAL X",
    "         WHERE X.ID_SECAO_COMERCIAL = P.ID_SECAO_COMERCIAL) DESCRICAO_SECAO_COMERCIAL,",
    Equipe ? "       Q.CODIGO_EQUIPE_VENDA, Q.DESCRICAO DESCRICAO_EQUIPE_VENDA,"
           : "       NULL CODIGO_EQUIPE_VENDA, NULL DESCRICAO_EQUIPE_VENDA,",
    "       NVL(V.VALOR_TOTAL, 0) VALOR_TOTAL, NVL(V.QUANTIA_ITENS, 0) QUANTIA_ITENS, NVL(V.PESO, 0) PESO,",
    "       NVL((SELECT MAX(B.PEDIDO_MINIMO) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES B",
    "             WHERE B.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
    "               AND B.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,",
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA,",
    "       CASE WHEN NVL(V.QUANTIA_ITENS, 0) > 0 AND NVL(V.VALOR_TOTAL, 0) >=",
    "                 NVL((SELECT MAX(B.PEDIDO_MINIMO) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES B",
    "                       WHERE B.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
    "                         AND B.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0)",
    "            THEN 'C' ELSE 'E' END SITUACAO_PEDIDO,",
    "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)",
    "            THEN 'FATURADO' WHEN P.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO' ELSE 'EXPEDIDO' END CONDICAO_PEDIDO",
    "  FROM TALVO_VEN.PEDIDO P",
    "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
    "  LEFT JOIN TALVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE",
    "  LEFT JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO",
    "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
    "  LEFT JOIN TALVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
    "  LEFT JOIN TALVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = RP.ID_ENTIDADE",
    Equipe ? "  JOIN TALVO_VEN.EQUIPE_VENDA Q ON Q.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA" : "",
    "  LEFT JOIN (SELECT I.SEQUENCIAL_PEDIDO, COUNT(*) QUANTIA_ITENS,",
    "                    SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO,",
    "                               I.QUANTIDADE * I.VALOR_UNITARIO)) VALOR_TOTAL,",
    "                    SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.QUANTIDADE, NVL(PR.PESO_LIQUIDO, 0) * I.QUANTIDADE)) PESO",
    "               FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR",
    "              WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    "              GROUP BY I.SEQUENCIAL_PEDIDO) V ON V.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
    " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(P.SITUACAO, ' ') <> 'C'",
    Equipe ? "" : "   AND P.ID_EQUIPE_VENDA IS NULL"};
}

// The order, from the branch of orders with a sales team or that of orders without one, with the
// totals of the window.
std::vector<std::string> SqlPedido()
{
    // The outer SELECT exists for the window sums: SUM and COUNT with an empty OVER () run over
    // the rows of both branches together and repeat the same totals on each row. VALOR_TOTAL and
    // PESO arrive already passed through NVL, so an order without items adds zero instead of null.
    std::vector<std::string> sql{"SELECT /* PRG #5123 */ D.*, SUM(D.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,",
                                 "       SUM(D.PESO) OVER () TOTAL_PESO, COUNT(*) OVER () TOTAL_PEDIDO FROM ("};
    // The branch with teams goes first, and in a UNION the first SELECT gives the result its
    // column names. A column added to one branch has to be added to the other at the same
    // position.
    for (bool equipe : {true, false}) {
        if (!equipe)
            sql.push_back(" UNION ALL ");
        const std::vector<std::string> ramo = RamoPedido(equipe);
        sql.insert(sql.end(), ramo.begin(), ramo.end());
    }
    // Closes the parenthesis opened in the first lines and gives the alias D that D.* and the
    // window sums refer to.
    sql.push_back(") D");
    return sql;
}

// Parameters carry the names of the Q_Pedido fields they are filled from, and
// OLD_SEQUENCIAL_PEDIDO stands for the key as it was before editing. NUMERO_PEDIDO,
// CODIGO_EMPRESA, SITUACAO and ORDEM_CARREGAMENTO are not in the SET list, so a change to them in
// an existing order is not written by this statement. Blank discounts and commission become 0, a
// blank customer order number 'S/N' and a blank market 'I'.
const char* const kModificaPedido[] = {
    "UPDATE /* PRG #5123 */ TALVO_VEN.PEDIDO SET DATA_EMISSAO = :DATA_EMISSAO,",
    "       SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE = :CODIGO_CLIENTE,",
    "       SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,",
    "       CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, COMISSAO = NVL(:COMISSAO, 0), DATA_CHEGADA = :DATA_CHEGADA,",
    "       SEQUENCIAL_COTA = :SEQUENCIAL_COTA, SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO,",
    "       DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0),",
    "       DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),",
    "       PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'), PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO,",
    "       MERCADO = NVL(:MERCADO, 'I'), OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,",
    "       VALOR_FRETE = :VALOR_FRETE, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,",
    "       CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA, USUARIO_DIGITACAO = :USUARIO_DIGITACAO,",
    "       FORMA_PEDIDO = :FORMA_PEDIDO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,",
    "       SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO = :DATA_CANCELAMENTO,",
    "       DATA_ENTREGA = :DATA_ENTREGA, ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA",
    " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"};

// The column list and the VALUES list match by position, so a new column must go into the same
// place in both. The NVL defaults repeat those of the update, so that an order gets the same
// values for blank fields whichever statement writes it. COMISSAO, VALOR_FRETE, the quota, the
// redispatch and the two operation natures are absent here and reach the table through the update.
const char* const kInserePedido[] = {
    "INSERT /* PRG #5123 */ INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO,",
    "       SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,",
    "       CODIGO_REPRESENTANTE, DATA_CHEGADA, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA,",
    "       DESCONTO_ESPECIAL, PEDIDO_CLIENTE, OBSERVACAO, OBSERVACAO_NOTA, USUARIO_DIGITACAO, FORMA_PEDIDO,",
    "       ID_ESPECIE_COBRANCA, SITUACAO, MERCADO, ORDEM_CARREGAMENTO, SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO,",
    "       DATA_ENTREGA, ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA)",
    "VALUES (:SEQUENCIAL_PEDIDO, :NUMERO_PEDIDO, :CODIGO_EMPRESA, :DATA_EMISSAO, :SEQUENCIAL_CATEGORIA_PEDIDO,",
    "       :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_REPRESENTANTE,",
    "       :DATA_CHEGADA, NVL(:DESCONTO_PROMOCIONAL, 0), NVL(:DESCONTO_CONCEDIDO, 0), NVL(:DESCONTO_DUPLICATA, 0),",
    "       NVL(:DESCONTO_ESPECIAL, 0), NVL(:PEDIDO_CLIENTE, 'S/N'), :OBSERVACAO, :OBSERVACAO_NOTA,",
    "       :USUARIO_DIGITACAO, :FORMA_PEDIDO, :ID_ESPECIE_COBRANCA, :SITUACAO, NVL(:MERCADO, 'I'),",
    "       :ORDEM_CARREGAMENTO, :SEQUENCIAL_REGIAO_VENDA, :DATA_CANCELAMENTO, :DATA_ENTREGA,",
    "       :ID_SECAO_COMERCIAL, :ID_EQUIPE_VENDA)"};

// Both dates come from the database clock through SYSDATE and both statuses start at 0, so
// Q_PedidoAfterInsert has just four parameters to bind.
const char* const kOcorrenciaPedido[] = {
    "INSERT /* PRG #5123 */ INTO TALVO_VEN.OCORRENCIA_PEDIDO (ID_OCORRENCIA_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,",
    "       DATA_ULT_ALTERACAO, STATUS_PEDIDO, USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, DATA_PEDIDO)",
    "VALUES (:ID_OCORRENCIA_PEDIDO, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA, SYSDATE, 0, :USUARIO, 0, SYSDATE)"};

std::vector<std::string> Linhas(std::initializer_list<const char*> L) { return {L.begin(), L.end()}; }

// The answer depends on the query selecting a value that cannot be null, which is why the callers
// select the constant 1: a non-null first value then means that a row was found. With a nullable
// column, a row holding null would read as no row.
bool Existe(const std::vector<std::string>& Sql, const Parametros& P) { return !U_TALVO::PrimeiroValor(Sql, P).IsNull(); }

// The checks rely on this not returning: Abort leaves by exception, so the code after a refusal
// may assume that the check passed, and the post under way does not go on. Replacing Abort with
// something that returns would break the noreturn promise and let an invalid order through.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Zero counts as blank because the identifiers tested here use it for no choice. The test is on
// the text, so "0" is blank but "00" is not.
bool Vazio(const Variant& V) { return V.IsNull() || V.AsString().empty() || V.AsString() == "0"; }

// The order sequence of a company's parameters, only when it names a sequence.
std::string SequenciaPedido(const Variant& Empresa)
{
    // The company's own sequence name takes precedence; a null or empty parameter falls back to
    // the common order sequence.
    const Variant nome = U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "SQ_PEDIDO", "CODIGO_EMPRESA", "", Empresa);
    if (nome.IsNull() || nome.AsString().empty())
        return "Talvo_Ven.SQ_Pedido";
    // Accepts exactly two identifiers joined by one dot, each starting with a letter:
    // TALVO_VEN.SQ_PEDIDO passes, while SQ_PEDIDO without a schema or a name containing a space
    // does not. Being static, the expression is compiled once, on the first call that gets this
    // far.
    static const std::regex kIdentificador("^[A-Za-z][A-Za-z0-9_$#]*\\.[A-Za-z][A-Za-z0-9_$#]*$");
    // Only the form of the name is tested here, without asking the database, so this message can
    // also appear for a sequence that exists but is registered without its schema.
    if (!std::regex_match(nome.AsString(), kIdentificador))
        throw std::runtime_error("Sequence " + nome.AsString() + " não existe!");
    return nome.AsString();
}

}

// Meant to run once, before Q_Pedido is opened or receives an insert: the query text is replaced
// by SetStrings, but the write statements are appended with Add, so a second call would double
// their lines. Afterwards the two event handlers drive the rest, Q_PedidoAfterInsert filling a new
// row and Q_PedidoBeforePost checking and completing it.
void TF_DevolucaoMercadoriaAssistente::CriaPedido()
{
    Q_Pedido.SQL().SetStrings(SqlPedido());
    // With cached updates a post stays in memory until the updates are applied. The query joins
    // and computes columns over many tables, so the rows are written through the explicit
    // statements of UPD_Pedido, which touch PEDIDO alone.
    Q_Pedido.SetCachedUpdates(true);
    Q_Pedido.UpdateObject = &UPD_Pedido;
    for (const char* l : kModificaPedido) UPD_Pedido.ModifySQL.Add(l);
    for (const char* l : kInserePedido) UPD_Pedido.InsertSQL.Add(l);
    UPD_Pedido.DeleteSQL.Add("DELETE /* PRG #5123 */ FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
    for (const char* l : kOcorrenciaPedido) I_OcorrenciaPedido.SQL().Add(l);
    // The formats are set again after each open, once the fields of the result are there.
    // FindField lets a column missing from the result be skipped.
    Q_Pedido.AfterOpen = [this](platform::db::Dataset&) {
        for (const char* c : {"VALOR_TOTAL", "VALOR_TOTAL_GERAL"})
            if (Field* f = Q_Pedido.FindField(c))
                f->DisplayFormat = ",0.00";
        if (Field* f = Q_Pedido.FindField("TOTAL_PESO"))
            f->DisplayFormat = ",0.0";
    };
    Q_Pedido.AfterInsert = [this](platform::db::Dataset&) { Q_PedidoAfterInsert(); };
    Q_Pedido.BeforePost = [this](platform::db::Dataset&) { Q_PedidoBeforePost(); };
}

// Works on the current row of Q_Pedido, so writing through it requires the row to be in insert or
// edit state, as it is inside the two event handlers. It is distinct from the member pedido, which
// holds the key of the order.
Field& TF_DevolucaoMercadoriaAssistente::Pedido(const char* Campo) { return Q_Pedido.FieldByName(Campo); }

// The key is obtained before any field is filled, so a badly formed sequence name stops the insert
// with the row still untouched. A number drawn from the sequence is not given back if the user
// abandons the order, hence gaps in the numbering are normal.
void TF_DevolucaoMercadoriaAssistente::Q_PedidoAfterInsert()
{
    const Variant empresa(Contexto().codigo_empresa);
    const double novo = U_TALVO::ProximaSequencia(SequenciaPedido(empresa));
    // The form keeps the same key that goes into the row; the two must stay equal.
    pedido = novo;
    Pedido("SEQUENCIAL_PEDIDO").SetAsFloat(novo);
    Pedido("CODIGO_EMPRESA").SetValue(empresa);
    Pedido("USUARIO_DIGITACAO").SetAsString(U_TALVO::UsuarioAtual());
    Pedido("MERCADO").SetAsString("I");
    // The state must differ from 'C', which the order query filters out; otherwise the new order
    // would vanish when the query is reopened.
    Pedido("SITUACAO").SetAsString("A");
    // Read once for both fields, so that arrival and issue get the same day even if midnight
    // passes between the two lines.
    const platform::text::DateTime hoje = platform::text::Today();
    Pedido("DATA_CHEGADA").SetAsDateTime(hoje);
    Pedido("DATA_EMISSAO").SetAsDateTime(hoje);
    Pedido("PERCENTUAL_FATURAMENTO").SetAsString("0");
    Pedido("PERCENTUAL_RECEBIMENTO").SetAsString("0");
    // The visible number starts equal to the key. The "0" format writes it without decimals, so
    // 12345.0 becomes "12345".
    Pedido("NUMERO_PEDIDO").SetAsString(platform::text::FormatFloat("0", novo));
    Pedido("ORDEM_CARREGAMENTO").SetAsFloat(0);
    const Variant controla =
        U_TALVO::PrimeiroValor(Linhas({"SELECT /* PRG #5123 */ CONTROLA_NUMERACAO_PEDIDO FROM TALVO.CONFIG_TALVO"}));
    // A missing or null setting counts as 0, and only the value 1 turns on the occurrence record
    // below. The member keeps the setting as read for this latest insert.
    v_controla_numeracao_pedido = controla.IsNull() ? 0 : static_cast<int>(controla.AsFloat());
    if (v_controla_numeracao_pedido != 1)
        return;
    I_OcorrenciaPedido.ParamByName("ID_OCORRENCIA_PEDIDO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_OCORRENCIA_PEDIDO"));
    I_OcorrenciaPedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(novo);
    I_OcorrenciaPedido.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    I_OcorrenciaPedido.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
    // This runs against the database at once, while the order row itself is still only in the
    // dataset and later in the cache. The occurrence therefore does not wait for the order to be
    // posted or for its updates to be applied.
    I_OcorrenciaPedido.ExecSQL();
}

// Each check either returns or leaves by Abort, so the first refusal ends the post and later
// checks do not run. Several of them also complete the row, which makes the order matter:
// ChecaRegiao fills the region that ChecaAgenteRegiao later tests.
void TF_DevolucaoMercadoriaAssistente::Q_PedidoBeforePost()
{
    // Copied from the representative on each post, so a value put in this field by other means is
    // overwritten.
    Pedido("FORMA_PEDIDO").SetValue(U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "VENDA_PADRAO",
                                                          "CODIGO_REPRESENTANTE", "",
                                                          Pedido("CODIGO_REPRESENTANTE").AsVariant()));
    // The question about another order on the same day is asked for new orders; saving changes to
    // an existing one does not raise it.
    if (Q_Pedido.State() == DatasetState::Insert)
        ChecaClienteDoDia();
    const Variant cliente = Pedido("CODIGO_CLIENTE").AsVariant();
    const Variant agente = Pedido("CODIGO_REPRESENTANTE").AsVariant();
    if (U_DevolucaoDigitacaoPedido::ClienteBloqueado(cliente, kMarcaAssistente))
        Recusa("Não é possível realizar esta operação com um Cliente Bloqueado!", MsgDlgType::Error);
    if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.CLIENTE_REPRESENTANTE",
                        " WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_REPRESENTANTE = :AGENTE"}),
                {{"CLIENTE", cliente}, {"AGENTE", agente}}))
        Recusa("Esse Cliente não é desse Representante!", MsgDlgType::Error);
    ChecaRegiao();
    ChecaEquipeVenda();
    ChecaCategoria();
    ChecaTabelaPreco();
    ChecaCondicaoEspecie();
    ChecaAgenteRegiao();
    // Repeats the customer and agent link test, this time starting from the entity code carried in
    // the row instead of CODIGO_CLIENTE. It refuses the order when that entity code leads to no
    // customer of this agent, even though the test by customer code passed.
    if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.CLIENTE C, TALVO_FIN.CLIENTE_REPRESENTANTE CR, TALVO_VEN.ENTIDADE E",
                        " WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND C.ID_ENTIDADE = E.ID_ENTIDADE",
                        "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :AGENTE"}),
                {{"ENTIDADE", Pedido("CODIGO_ENTIDADE_CLIENTE").AsVariant()}, {"AGENTE", agente}}))
        Recusa("Este Cliente não pertence ao Agente informado! ", MsgDlgType::Information);
    U_TALVO::InsereClausulaIn(0, Variant(Pedido("SEQUENCIAL_PEDIDO").AsFloat()));
    // The section is settled last and can still refuse the order, so nothing before this point may
    // assume that the post will go through.
    ChecaSecao();
}

void TF_DevolucaoMercadoriaAssistente::ChecaClienteDoDia()
{
    // The dialog appears only when an order is found, because the second operand is evaluated
    // after the first is true. Any answer other than Yes, closing the dialog included, cancels the
    // post.
    if (U_DevolucaoDigitacaoPedido::PedidoDoClienteHoje(Pedido("CODIGO_CLIENTE").AsVariant(), kMarcaAssistente) &&
        MessageDlg(U_DevolucaoDigitacaoPedido::kPedidoMesmaData, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}

void TF_DevolucaoMercadoriaAssistente::ChecaRegiao()
{
    // A region already in the order wins over the customer's own. Zero counts as blank, so an
    // order with region 0 also takes the customer's region, and the post is refused if the
    // customer has none either.
    if (!Vazio(Pedido("SEQUENCIAL_REGIAO_VENDA").AsVariant()))
        return;
    const Variant regiao = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                                 Pedido("CODIGO_CLIENTE").AsVariant());
    if (Vazio(regiao))
        Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
               "informe uma região \r na tela de seleção de pedidos.",
               MsgDlgType::Information);
    Pedido("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
}

void TF_DevolucaoMercadoriaAssistente::ChecaEquipeVenda()
{
    // Outside the "E" mode, or with no entry form attached, the order is saved without a team,
    // which places it in the branch of the query for orders without one. The test also guarantees
    // that digitacao is not null for the rest of the method, including foca_equipe.
    if (!digitacao || digitacao->vFiltro_digitacao_pedido != "E") {
        Pedido("ID_EQUIPE_VENDA").Clear();
        return;
    }
    const std::string usuario = U_TALVO::UsuarioAtual();
    const std::string sem_permissao = "O usuário \"" + usuario + "\" não possui permissão de cadastro de pedidos\r";
    auto foca_equipe = [this] {
        if (digitacao->dbEquipeVenda->CanFocus())
            digitacao->dbEquipeVenda->SetFocus();
    };
    const Variant codigo = Pedido("CODIGO_EQUIPE_VENDA").AsVariant();
    auto equipes = std::make_unique<platform::db::Query>("Q_EquipesUsuario", "Data_Base");
    // USER is the login of the database session, so the list holds just the teams this user is
    // linked to. DISTINCT folds repeated links, which would otherwise look like several teams to
    // the count below.
    equipes->SQL().AddStrings({"SELECT /* PRG #5123 */ DISTINCT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO",
                               "  FROM TALVO_VEN.EQUIPE_VENDA E, TALVO_VEN.EQUIPE_VENDA_USUARIO U",
                               " WHERE U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA AND U.USERNAME = USER",
                               "   AND (:CODIGO IS NULL OR E.CODIGO_EQUIPE_VENDA = :CODIGO)"});
    // A blank code is bound as null, which switches the filter off and brings all the user's
    // teams. For a user in teams 3 and 7, code 7 gives one row and is accepted, code 5 gives none
    // and is refused, and no code gives two rows, so the user is asked to choose.
    equipes->ParamByName("CODIGO").SetValue(Vazio(codigo) ? Variant::Null() : codigo);
    equipes->Open();
    // This case comes before the general empty test because the cause differs: a code was given
    // but does not match a team of this user. Here the focus goes back to the team field, whereas
    // a user without any team has nothing to correct there.
    if (!Vazio(codigo) && equipes->IsEmpty()) {
        MessageDlg(sem_permissao + "na Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma "
                                   "Equipe de Venda válida!",
                   MsgDlgType::Information, mbOK);
        foca_equipe();
        platform::db::Abort();
    }
    if (equipes->IsEmpty())
        Recusa(sem_permissao + "em nenhuma Equipe de Venda. Complemente o cadastro de Equipe de Vendas por usuários.",
               MsgDlgType::Information);
    if (equipes->RecordCount() > 1) {
        MessageDlg("O usuário \"" + usuario + "\" possui permissão de cadastro de pedidos \rem várias Equipes de "
                                              "Vendas. Informe a Equipe de Vendas para continuar.",
                   MsgDlgType::Information, mbOK);
        foca_equipe();
        platform::db::Abort();
    }
    // Exactly one row is left at this point, so a user with a single team need not type it.
    // ID_EQUIPE_VENDA is the field that the insert and update write; the code and description just
    // keep the row on screen consistent with it.
    Pedido("ID_EQUIPE_VENDA").SetValue(equipes->FieldByName("ID_EQUIPE_VENDA").AsVariant());
    Pedido("CODIGO_EQUIPE_VENDA").SetValue(equipes->FieldByName("CODIGO_EQUIPE_VENDA").AsVariant());
    Pedido("DESCRICAO_EQUIPE_VENDA").SetValue(equipes->FieldByName("DESCRICAO").AsVariant());
}

void TF_DevolucaoMercadoriaAssistente::ChecaCategoria()
{
    const Variant empresa = Pedido("CODIGO_EMPRESA").AsVariant();
    const Variant filtro =
        U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresa);
    // A company without the parameter works in mode 0. The same number goes to the query as MODO
    // and selects the refusal message.
    const int modo = filtro.IsNull() ? 0 : static_cast<int>(filtro.AsFloat());
    // The position in the list is the mode: 0 speaks of the agent, 1 of the customer, 2 of both.
    // The index is clamped to this range, so a mode of 5 uses the last message and -1 the first
    // instead of reading outside the array.
    const char* const mensagens[] = {
        "Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!",
        "Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!",
        "Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!"};
    // Two conditions must hold together: the category fits the mode through the clause shared with
    // order entry, and it is open to the company. PERMISSAO_EMPRESA null or 0 opens it to all
    // companies; any other value requires a row for this company in CATEGORIA_PEDIDO_EMPRESA.
    if (!Existe({"SELECT /* PRG #5123 */ 1 FROM TALVO_VEN.CATEGORIA_PEDIDO G WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                 "   AND " + std::string(U_DevolucaoDigitacaoPedido::kCategoriaDoModo),
                 "   AND (NVL(G.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA X",
                 "        WHERE X.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO AND X.CODIGO_EMPRESA = :EMPRESA))"},
                {{"CATEGORIA", Pedido("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()},
                 {"MODO", Variant(modo)},
                 {"AGENTE", Pedido("CODIGO_REPRESENTANTE").AsVariant()},
                 {"CLIENTE", Pedido("CODIGO_CLIENTE").AsVariant()},
                 {"EMPRESA", empresa}}))
        Recusa(mensagens[std::clamp(modo, 0, 2)], MsgDlgType::Information);
}

void TF_DevolucaoMercadoriaAssistente::ChecaTabelaPreco()
{
    const Variant empresa = Pedido("CODIGO_EMPRESA").AsVariant();
    // Only the value "1" restricts tables to the order's company; any other value leaves them
    // shared.
    const bool descentralizada = platform::text::VarToStr(U_TALVO::RetornaCampo(
                                     "TALVO_VEN.PARAMETROS", "TABELA_PRECO_DESCENTRALIZADA", "CODIGO_EMPRESA", "", empresa)) == "1";
    // The order of the entries matters, since the first query takes p[0] to p[2] by position: it
    // has no AGENTE parameter. The second query uses all four.
    const Parametros p{{"NUMERO", Pedido("NUMERO_TABELA").AsVariant()},
                       {"EMPRESA", empresa},
                       {"DESCENTRALIZADA", Variant(descentralizada ? 1 : 0)},
                       {"AGENTE", Pedido("CODIGO_REPRESENTANTE").AsVariant()}};
    const char* const da_empresa = "   AND (:DESCENTRALIZADA = 0 OR T.CODIGO_EMPRESA = :EMPRESA)";
    // The key is looked up again from the table number on each post, so the number decides and the
    // key previously in the row is overwritten, with null if the number finds nothing.
    Pedido("SEQUENCIAL_TABELA_PRECO")
        .SetValue(U_TALVO::PrimeiroValor(
            {"SELECT /* PRG #5123 */ T.SEQUENCIAL_TABELA_PRECO FROM TALVO_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO", da_empresa},
            {p[0], p[1], p[2]}));
    // Whether the table belongs to the representative is tested only while the entry form exists
    // and its price table button is enabled. In the other cases the table found above is accepted
    // without that test.
    const bool botao = digitacao && digitacao->B_TabelaPreco->Enabled;
    if (botao && !Existe({"SELECT /* PRG #5123 */ 1 FROM TALVO_VEN.TABELA_PRECO T, TALVO_VEN.TABELA_PRECO_REPRESENTANTE R",
                          " WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO",
                          "   AND R.CODIGO_REPRESENTANTE = :AGENTE", da_empresa},
                         p))
        Recusa("Essa Tabela de Preço não pertence a este Representante!", MsgDlgType::Error);
}

void TF_DevolucaoMercadoriaAssistente::ChecaCondicaoEspecie()
{
    const Variant cliente = Pedido("CODIGO_CLIENTE").AsVariant();
    // The code is turned into the key first because the authorisation query below compares the
    // key. If the code yields null, the comparison matches no row and the post is refused there.
    Pedido("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "",
                                        Pedido("CODIGO_CONDICAO_PAGAMENTO").AsVariant()));
    // Conditions are authorised by the customer's situation, not customer by customer. A customer
    // without a situation matches no row, since null equals nothing in SQL, and is refused
    // whatever the condition.
    if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.CONDICAO_SITUACAO S, TALVO_FIN.CLIENTE C",
                        " WHERE C.CODIGO_CLIENTE = :CLIENTE",
                        "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
                        "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO"}),
                {{"CLIENTE", cliente}, {"CONDICAO", Pedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()}}))
        Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error);
    const Variant especie = Pedido("ID_ESPECIE_COBRANCA").AsVariant();
    // The flag on the entry form chooses whose list of payment kinds applies, the customer's or
    // the representative's. Without an entry form the representative's list is used.
    if (digitacao && digitacao->especie_pagamento_cliente) {
        if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE",
                            " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE"}),
                    {{"CLIENTE", cliente}, {"ESPECIE", especie}}))
            Recusa("Essa Espécie de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error);
    } else if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES",
                               " WHERE CODIGO_REPRESENTANTE = :AGENTE AND ID_ESPECIE_COBRANCA = :ESPECIE"}),
                       {{"AGENTE", Pedido("CODIGO_REPRESENTANTE").AsVariant()}, {"ESPECIE", especie}}))
        Recusa("Essa Espécie de Pagamento não é desse Representante!", MsgDlgType::Error);
}

void TF_DevolucaoMercadoriaAssistente::ChecaAgenteRegiao()
{
    if (!digitacao || digitacao->vFiltro_digitacao_pedido != "R")
        return;
    // The region must be one of the agent's, and when VISUALIZA is 0 it must also be linked to the
    // database user. A non-zero result of VisualizarPedidos waives the user link but not the
    // agent's. The agent is located by the entity code in the row, and the region is the one that
    // ChecaRegiao has ensured.
    if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_FIN.REPRESENTANTE R, TALVO_VEN.ENTIDADE E, TALVO_FIN.REGIAO_REPRESENTANTE RR,",
                        "       TALVO_FIN.REGIAO_VENDA V",
                        " WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE",
                        "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
                        "   AND V.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
                        "   AND V.SEQUENCIAL_REGIAO_VENDA = :REGIAO",
                        "   AND (:VISUALIZA <> 0 OR EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO U",
                        "        WHERE U.SEQUENCIAL_REGIAO_VENDA = V.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER))"}),
                {{"ENTIDADE", Pedido("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()},
                 {"REGIAO", Pedido("SEQUENCIAL_REGIAO_VENDA").AsVariant()},
                 {"VISUALIZA", Variant(digitacao->VisualizarPedidos())}}))
        Recusa("Este não é um agente válido! ", MsgDlgType::Information);
}

void TF_DevolucaoMercadoriaAssistente::ChecaSecao()
{
    const Variant cliente = Pedido("CODIGO_CLIENTE").AsVariant();
    const Variant secao = Pedido("ID_SECAO_COMERCIAL").AsVariant();
    const bool tem_secao = Existe(
        Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"}), {{"CLIENTE", cliente}});
    // The section is optional, so none given is accepted, and one left over from a customer that
    // has no sections is cleared rather than refused. Unlike the region, only null counts as blank
    // here: a section 0 goes on to the lookup below.
    if (!tem_secao || secao.IsNull()) {
        Pedido("ID_SECAO_COMERCIAL").Clear();
        return;
    }
    // Reached only when the customer has sections registered and the order names one, which must
    // then be among them.
    if (!Existe(Linhas({"SELECT /* PRG #5123 */ 1 FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE",
                        " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_SECAO_COMERCIAL = :SECAO"}),
                {{"CLIENTE", cliente}, {"SECAO", secao}}))
        Recusa("Seção inválida para o cliente informado !", MsgDlgType::Error);
}
