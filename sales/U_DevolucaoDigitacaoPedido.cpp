/*
 * Enters the replacement order of a goods return: a header shared with the return wizard, and an
 * item grid filled from the returned goods. Each header code has an edit, a search and an exit
 * method, and a code picked in the search goes through the same exit method as a typed one. Adding
 * items saves the header, links it to the return and copies the returned items in one transaction.
 * After that, each item edit is priced before its post, written at once and read back. Closing
 * drops an order that stayed empty or, if the user agrees, one with an unpriced item, and then
 * writes the ROMANEIO row when the order was confirmed.
 */
#include "sales/U_DevolucaoDigitacaoPedido.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_AprovacaoTituloPagarDetalhe.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <utility>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;
using namespace U_DevolucaoDigitacaoPedido;

namespace U_DevolucaoDigitacaoPedido {

// Ties go to the even digit: 0.125 becomes 0.12 and 0.375 becomes 0.38. ChecaPreco rounds both
// sides of its price comparisons with this, so prices that agree to the cent count as equal;
// unrounded, a stored 10.004 would refuse an entered 10.00.
double ArredondaValor(double Valor) { return platform::text::RoundDecimal(Valor, 2, platform::text::Tie::ToEven); }

// A const at namespace scope is local to its source file by default. This extern declaration gives
// the definition below external linkage, so that other units can name the same condition.
extern const char* const kCategoriaDoModo;
// Expects the category under the alias G and the parameters :MODO, :AGENTE and :CLIENTE. Mode 0
// leaves just the representative's link and mode 1 just the customer's; with 2, 3 or another
// number either link is enough. A null :MODO makes both comparisons unknown, so no category would
// pass.
const char* const kCategoriaDoModo =
    "(   (:MODO <> 1 AND EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE R"
    "                             WHERE R.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO"
    "                               AND R.CODIGO_REPRESENTANTE = :AGENTE))"
    " OR (:MODO <> 0 AND EXISTS (SELECT 1 FROM TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE C"
    "                             WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO"
    "                               AND C.CODIGO_CLIENTE = :CLIENTE)))";

// The newest history row decides, with the id breaking ties between rows of the same date. A
// customer without history has no row to read and counts as not blocked. Marca is pasted into the
// SQL right after SELECT, so it must be text that is valid there, such as a comment.
bool ClienteBloqueado(const Variant& Cliente, const char* Marca)
{
    return platform::text::VarToStr(U_TALVO::PrimeiroValor(
               {std::string("SELECT ") + Marca + " H.TIPO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H",
                " WHERE H.CODIGO_CLIENTE = :CLIENTE",
                " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC"},
               {{"CLIENTE", Cliente}})) == "B";
}

// TRUNC drops the time of day on both sides, so an order issued at 08:00 still matches a check
// made at 17:00. A null customer matches no row, because SQL equality with null is never true, and
// the answer is then false.
bool PedidoDoClienteHoje(const Variant& Cliente, const char* Marca)
{
    return !U_TALVO::PrimeiroValor({std::string("SELECT ") + Marca + " 1 FROM TALVO_VEN.PEDIDO",
                                    " WHERE CODIGO_CLIENTE = :CLIENTE",
                                    "   AND TRUNC(DATA_EMISSAO) = TRUNC(:HOJE)"},
                                   {{"CLIENTE", Cliente}, {"HOJE", Variant(U_TALVO::DataHoraServidor())}})
                .IsNull();
}

// Returns the refusal text, or an empty string when the price is accepted. The tests form a ladder
// in which the first one that applies decides, so their order is the rule: without a base table
// just the minimum counts; otherwise base price, then released price, then promotional price. With
// base 10.00, nothing released and promotion 9.00, an entered 9.50 passes and 8.99 is refused
// quoting 9.00.
std::string ChecaPreco(const PrecoTabela& P, double ValorUnitario, const std::string& CodigoProduto)
{
    auto menor = [](double Valor) {
        return "Valor unitário não pode ser menor que " + platform::text::FormatFloat("0.00", Valor) + " !";
    };
    const double unitario = ArredondaValor(ValorUnitario);
    // Zero means the price table has no base table behind it, so the base, released and
    // promotional prices are not looked at.
    if (P.tabela_preco_base == 0)
        return ArredondaValor(P.preco_minimo) > unitario ? menor(P.preco_minimo) : std::string();
    // Tested before the base price is compared: without the product in the base table there is no
    // base price to hold the entered one against.
    if (P.sem_produto_base)
        return "O Produto " + CodigoProduto + " não está informado na Tabela Base " + P.numero_tabela_base +
               " .Verifique!";
    // A price at or above the base needs no further permission, so the released and promotional
    // prices matter just for prices below it.
    if (ArredondaValor(P.preco_base) <= unitario)
        return {};
    // A released price settles the matter by itself. With base 10.00, released 9.80 and promotion
    // 9.00, an entered 9.50 is refused quoting 9.80, and the promotion is not consulted.
    if (P.preco_liberado > 0)
        return ArredondaValor(P.preco_liberado) > unitario ? menor(P.preco_liberado) : std::string();
    // Zero or less stands for no promotion, which leaves the base price as the limit quoted to the
    // user.
    if (P.preco_promocao <= 0)
        return menor(P.preco_base);
    return unitario < ArredondaValor(P.preco_promocao) ? menor(P.preco_promocao) : std::string();
}

}

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// The unit is decoded for display, U to UN and P to KG, and Q_Item_PedidoBeforePost turns it back
// into the stored letter before a write. Items by unit are valued as quantity times net weight
// times price, others as quantity times price. The SUM with OVER () repeats the order's total on
// each row and rounds after adding: two items of 0.125 show 0.13 each, but the total is 0.25.
const char* const kItens[] = {
    "SELECT /*PRG #5122*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PEDIDO, I.QUANTIDADE,",
    "       I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, I.ACRESCIMO_FINANCEIRO, I.DESCONTO, I.DATA_VALIDADE,",
    "       I.MODO_EMBARQUE, I.PRECO_CUSTO, I.EXPEDIDO EXPEDIDO_ITEM, I.ROTULO, I.QUANTIDADE_FATURAMENTO,",
    "       I.UNIDADE_MEDIDA_FATURAMENTO, I.VALOR_UNITARIO_FATURAMENTO, I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO,",
    "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', I.TIPO_UNIDADE_MEDIDA) TIPO_UNIDADE_MEDIDA,",
    "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'P', 'QUILOS') DESC_UNIDADE,",
    "       P.CODIGO_PRODUTO, P.DESCRICAO NOME, P.SEQUENCIAL_LINHA, P.PESO_BRUTO,",
    "       ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE * NVL(P.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO,",
    "                    I.QUANTIDADE * I.VALOR_UNITARIO), 2) VALOR_TOTAL,",
    "       ROUND(SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE * NVL(P.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO,",
    "                        I.QUANTIDADE * I.VALOR_UNITARIO)) OVER (), 2) VALOR_TOTAL_GERAL,",
    "       (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
    "           AND L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) EXPEDIDO",
    "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO P",
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_ITEM_PEDIDO > 0",
    "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"};

// Just the listed columns are written back, so joined or computed ones such as NOME and
// VALOR_TOTAL can change in the grid without reaching the table. The row is found by the OLD_ key,
// the value it had when it was read.
const char* const kModificaItem[] = {
    "UPDATE /*PRG #5122*/ TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,",
    "       VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, PRECO_CUSTO = :PRECO_CUSTO,",
    "       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,",
    "       UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,",
    "       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO",
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"};

// The price comes from a database table function read like a table. Its parameters are bound by
// name in ChecaPrecoItem, so a name changed here must be changed there as well.
const char* const kPrecoTabela[] = {
    "SELECT * FROM TABLE(TALVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,",
    "       :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,",
    "       :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO))"};

// The item copied from a returned one; the table price only in a re-billing.
const char* const kInsereItem =
    "INSERT /*PRG #5122*/ INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
    " QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA,"
    " EXPEDIDO, UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_TABELA)"
    " SELECT :ITEM, :PEDIDO, P.SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO, :TIPO, 'B',"
    " P.PERMITE_CARREGAR_PRODUCAO_DIA, 1, :UNIDADE_FATURAMENTO, :VALOR_FATURAMENTO, :QUANTIDADE_FATURAMENTO,"
    " :VALOR_TABELA FROM TALVO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO";

// Representative R is a member of a team of the user, of team :EQUIPE when one is given.
const char* const kMembroDaEquipe =
    "EXISTS (SELECT 1 FROM TALVO_VEN.EQUIPE_VENDA_MEMBRO M, TALVO_VEN.EQUIPE_VENDA_USUARIO U, TALVO_VEN.EQUIPE_VENDA Q"
    "         WHERE M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA"
    "           AND U.USERNAME = USER AND Q.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA"
    "           AND (NVL(:EQUIPE, '0') = '0' OR Q.CODIGO_EQUIPE_VENDA = :EQUIPE))";

// Category G is open to the header's company :EMPRESA.
const char* const kCategoriaDaEmpresa =
    "(NVL(G.PERMISSAO_EMPRESA, 0) = 0 OR (G.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1"
    " FROM TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA E WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO"
    " AND E.CODIGO_EMPRESA = :EMPRESA)))";

// The categories linked to the representative :AGENTE or to the customer :CLIENTE, tagged when Tag is set.
std::string CategoriasLigadas(bool DoCliente, const char* Tag)
{
    // The alias L stands for one of two link tables, so the select list stays the same for both.
    // That lets BuscaCategoria join the two forms with UNION, where Tag becomes a fourth column
    // telling them apart. The caller must bind :EMPRESA besides :CLIENTE or :AGENTE.
    return std::string("SELECT /*PRG#270*/ G.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", G.DESCRICAO \"Descrição\",") +
           " L.CATEGORIA_DEFAULT \"Default\"" + (Tag ? std::string(", '") + Tag + "' \"Tipo\"" : std::string()) +
           " FROM TALVO_VEN.CATEGORIA_PEDIDO G, " +
           (DoCliente ? "TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE L" : "TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L") +
           " WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO AND " +
           (DoCliente ? "L.CODIGO_CLIENTE = :CLIENTE" : "L.CODIGO_REPRESENTANTE = :AGENTE") + " AND " +
           kCategoriaDaEmpresa;
}

// A team code as the text the statements compare, Null when none.
Variant CodigoTexto(const Variant& Codigo)
{
    // kMembroDaEquipe puts this value in an NVL with the text '0', hence text and not a number.
    // Null has to stay Null, because an absent team there means membership in any team of the user
    // is enough.
    return Codigo.IsNull() ? Variant::Null() : Variant(platform::text::VarToStr(Codigo));
}

// The grid's "Quantidade" column.
constexpr int kColunaQuantidade = 3;

// Treats a code of 0 like no code at all, as the exit methods need: a header field holding 0 is
// not looked up.
bool Vazio(const Variant& V) { return V.IsNull() || V.AsString().empty() || V.AsString() == "0"; }

// Reads null as 0, so a missing parameter or flag behaves like one that is switched off.
double Numero(const Variant& V) { return V.IsNull() ? 0.0 : V.AsFloat(); }

// Shows the reason and then leaves by Abort, so the lines after a call do not run. FormClose is
// the place here that catches such an abort; elsewhere it ends the user's action, which is why
// checks stand before the writes they protect.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Runs one statement without a result. It opens no transaction of its own, so callers that need
// several statements to stand or fall together open one around the calls. A parameter that occurs
// more than once in the SQL is passed once in P.
void Executa(const std::vector<std::string>& Linhas, const Parametros& P)
{
    Query q("Q_Devolucao_Pedido_Executa", "Data_Base");
    for (const std::string& l : Linhas) q.SQL().Add(l);
    for (const auto& [nome, valor] : P) q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

}

// Builds the window in code: queries and their events first, then the header controls, then the
// three pages. Assistente is kept by reference and its header dataset feeds the edits, so the
// wizard must outlive this form.
TF_DevolucaoDigitacaoPedido::TF_DevolucaoDigitacaoPedido(Component* AOwner, TF_DevolucaoMercadoriaAssistente& Assistente,
                                                         std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), assistente_(Assistente)
{
    Caption = "Digitação Pedido";
    Width = 860;
    Height = 620;
    for (const char* l : kItens) Q_Item_Pedido.SQL().Add(l);
    // With cached updates a Post stays in memory until ApplyUpdates, which the AfterPost and
    // AfterDelete handlers call at once. UPD_Item_Pedido supplies the update and the delete; no
    // insert statement is set, in keeping with a grid that cancels new rows.
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.UpdateObject = &UPD_Item_Pedido;
    for (const char* l : kModificaItem) UPD_Item_Pedido.ModifySQL.Add(l);
    UPD_Item_Pedido.DeleteSQL.Add(
        "DELETE /*PRG #5122*/ FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    // Placed in AfterOpen because AbreItensPedido closes and reopens the query after each write,
    // and the formats are then applied again.
    Q_Item_Pedido.AfterOpen = [](Dataset& d) {
        d.FieldByName("VALOR_TOTAL").DisplayFormat = d.FieldByName("DESCONTO").DisplayFormat = "#,###,###,##0.00";
        for (const char* c : {"VALOR_UNITARIO", "VALOR_TOTAL_GERAL", "PRECO_CUSTO", "QUANTIDADE",
                              "VALOR_UNITARIO_FATURAMENTO", "QUANTIDADE_FATURAMENTO"})
            d.FieldByName(c).DisplayFormat = "###,##0.00";
    };
    // Items come only from the return: a new row goes at once.
    Q_Item_Pedido.AfterInsert = [](Dataset& d) { d.Cancel(); };
    // These three handlers carry an item edit: BeforePost validates and prices it, AfterPost
    // writes it and reads the order back, AfterDelete writes a removal.
    Q_Item_Pedido.BeforePost = [this](Dataset&) { Q_Item_PedidoBeforePost(); };
    Q_Item_Pedido.AfterPost = [this](Dataset&) { Q_Item_PedidoAfterPost(); };
    Q_Item_Pedido.AfterDelete = [this](Dataset&) { Q_Item_PedidoAfterDelete(); };
    // For P items the quantity is already the weight; for others it is multiplied by the product's
    // net weight, so 10 units of 2.5 add 25. The sum is returned under the name PESO_BRUTO, which
    // AbrePeso reads. An order without items gives null.
    Q_Peso.SQL().AddStrings(
        {"SELECT /*PRG #5122*/ SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.QUANTIDADE, NVL(P.PESO_LIQUIDO, 0) * I.QUANTIDADE))",
         "       PESO_BRUTO FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO P",
         " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"});
    Q_VerificaPermissao.SQL().AddStrings(
        {"SELECT /*PRG #5122*/ NVL(VISUALIZAR_PEDIDOS, 0) VISUALIZAR_PEDIDOS FROM TALVO_RH.FUNCIONARIO",
         " WHERE USERNAME LIKE :USUARIO"});
    // Finds the customer from the entity code that the user types, since the header edit holds
    // CODIGO_ENTIDADE and the other tables go by CODIGO_CLIENTE. TEM_SECAO counts the customer's
    // commercial sections and decides whether the section panel is shown.
    Q_Cliente.SQL().AddStrings(
        {"SELECT /*PRG #5122*/ C.ID_ENTIDADE, C.CGC_MATRIZ, C.CODIGO_CLIENTE,",
         "       (SELECT COUNT(*) FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE S WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO",
         "  FROM TALVO_FIN.CLIENTE C, TALVO_VEN.ENTIDADE E",
         " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND C.ID_ENTIDADE = E.ID_ENTIDADE"});
    // The inner query works out limit and debit once, so the outer one can use both names in
    // SALDO. Debit is the open value of titles plus that of cheques. With a limit of 1000, titles
    // of 300, cheques of 200 and 100 returned by PEDIDOS_PENDENTES, the balance is 400. The outer
    // join keeps a customer who has no situation.
    Q_Credito_Cliente.SQL().AddStrings(
        {"SELECT /*PRG #5122*/ X.*,",
         "       X.LIMITE_CREDITO - X.LIMITE_DEBITO -",
         "       TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(X.CODIGO_CLIENTE, :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO) SALDO",
         "  FROM (SELECT C.CODIGO_CLIENTE, NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO, NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO,",
         "               S.DESCRICAO,",
         "               NVL((SELECT SUM(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER))",
         "                      FROM TALVO_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) +",
         "               NVL((SELECT SUM(TALVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CP.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)))",
         "                      FROM TALVO_FIN.CHEQUE_PRE CP WHERE CP.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) LIMITE_DEBITO",
         "          FROM TALVO_FIN.CLIENTE C, TALVO_FIN.SITUACAO_CLIENTE S",
         "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
         "           AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE) X"});
    Q_Credito_Cliente.AfterOpen = [](Dataset& d) {
        for (const char* c : {"LIMITE_CREDITO", "LIMITE_DEBITO", "LIMITE_PEDIDO", "SALDO"})
            d.FieldByName(c).DisplayFormat = "#,###,###,##0.00";
    };
    for (const char* l : kPrecoTabela) Q_PPL_TABELA_PRECO.SQL().Add(l);

    // Components are created with the form as owner and Pai as parent, so the form can find them
    // by name while they are shown inside a panel or page. The label is returned because some
    // callers change its width or keep it to update its text.
    auto rotulo = [this](Control* Pai, const std::string& Nome, const std::string& Texto, int Esquerda, int Topo) {
        auto* l = new Label(this, Nome, Pai);
        l->Caption = Texto;
        l->Left = Esquerda;
        l->Top = Topo;
        l->Width = 150;
        l->Height = 13;
        return l;
    };
    // Builds a label with its header-bound edit 16 pixels below. The label's name is Label_ plus
    // the edit's name, a pattern that Visualiza_Descontos relies on to hide the two together.
    auto campo = [this, &rotulo](Control* Pai, const char* Nome, const char* Campo, const char* Texto, int Esquerda,
                                 int Topo, int Largura) {
        rotulo(Pai, std::string("Label_") + Nome, Texto, Esquerda, Topo);
        auto* e = new DBEdit(this, Nome, Pai);
        e->SetDataSource(&assistente_.DS_Pedido);
        e->SetDataField(Campo);
        e->Left = Esquerda;
        e->Top = Topo + 16;
        e->Width = Largura;
        e->Height = 21;
        return e;
    };
    // Shows the description that belongs to a code. It is read-only and outside the tab order,
    // because its text is filled in by the exit methods and not typed.
    auto nome = [this](Control* Pai, const char* Nome, const char* Campo, int Esquerda, int Topo, int Largura) {
        auto* e = new DBEdit(this, Nome, Pai);
        e->SetDataSource(&assistente_.DS_Pedido);
        e->SetDataField(Campo);
        e->ReadOnly = true;
        e->TabStop = false;
        e->Left = Esquerda;
        e->Top = Topo + 16;
        e->Width = Largura;
        e->Height = 21;
    };
    // The search button at the right of a code edit.
    auto lupa = [this](const char* Nome, DBEdit* Edit) {
        auto* b = new SpeedButton(this, Nome, Edit->Parent());
        b->Caption = "...";
        b->Left = Edit->Left + Edit->Width + 2;
        b->Top = Edit->Top;
        b->Width = 22;
        b->Height = 22;
        return b;
    };
    dbEmpresa = campo(this, "dbEmpresa", "CODIGO_EMPRESA", "Empresa", 8, 44, 50);
    B_Empresa = lupa("B_Empresa", dbEmpresa);
    nome(this, "dbRazaoSocial", "RAZAO_SOCIAL", 86, 44, 196);
    auto* numero = campo(this, "dbNumeroPedido", "NUMERO_PEDIDO", "Pedido", 300, 44, 120);
    numero->ReadOnly = true;
    numero->Font.Color = clRed;
    numero->Font.Bold = true;
    // A panel holding one code field with its search and its name, at the form's Esquerda and Topo.
    auto painel = [this](const char* Nome, int Esquerda, int Topo) {
        auto* p = new Panel(this, Nome, this);
        p->BevelOuter = BevelCut::None;
        p->Left = Esquerda;
        p->Top = Topo;
        p->Width = 226;
        p->Height = 38;
        return p;
    };
    Panel_RegiaoVenda = painel("Panel_RegiaoVenda", 440, 44);
    dbRegiao = campo(Panel_RegiaoVenda, "dbRegiao", "SEQUENCIAL_REGIAO_VENDA", "Região de Venda", 0, 0, 60);
    B_Regiao = lupa("B_Regiao", dbRegiao);
    nome(Panel_RegiaoVenda, "dbNomeRegiao", "REGIAO_VENDA", 88, 0, 136);
    // Lies on the same spot as the region panel. FormShow makes exactly one of the two visible,
    // according to the order entry filter.
    Panel_EquipeVenda = painel("Panel_EquipeVenda", 440, 44);
    dbEquipeVenda = campo(Panel_EquipeVenda, "dbEquipeVenda", "CODIGO_EQUIPE_VENDA", "Equipe de Venda", 0, 0, 60);
    B_EquipeVenda = lupa("B_EquipeVenda", dbEquipeVenda);
    nome(Panel_EquipeVenda, "dbDescricaoEquipe", "DESCRICAO_EQUIPE_VENDA", 88, 0, 136);
    campo(this, "dbData", "DATA_EMISSAO", "Data", 680, 44, 90)->ReadOnly = true;
    chkDataEntrega = new CheckBox(this, "chkDataEntrega", this);
    chkDataEntrega->Caption = "Data Entrega";
    chkDataEntrega->Left = 776;
    chkDataEntrega->Top = 42;
    chkDataEntrega->Width = 90;
    chkDataEntrega->Height = 17;
    chkDataEntrega->OnClick = [this](Component*) { chkDataEntregaClick(); };
    dbDataEntrega = new DBEdit(this, "dbDataEntrega", this);
    dbDataEntrega->SetDataSource(&assistente_.DS_Pedido);
    dbDataEntrega->SetDataField("DATA_ENTREGA");
    dbDataEntrega->Left = 776;
    dbDataEntrega->Top = 60;
    dbDataEntrega->Width = 80;
    dbDataEntrega->Height = 21;
    dbRepresentante = campo(this, "dbRepresentante", "CODIGO_ENTIDADE_REPRESENTANTE", "Agente", 8, 88, 70);
    B_Representante = lupa("B_Representante", dbRepresentante);
    nome(this, "dbNomeRepresentante", "NOME_FANTASIA_REPRESENTANTE", 106, 88, 176);
    dbCliente = campo(this, "dbCliente", "CODIGO_ENTIDADE_CLIENTE", "Cliente", 300, 88, 70);
    B_Cliente = lupa("B_Cliente", dbCliente);
    nome(this, "dbNomeCliente", "NOME_FANTASIA_CLIENTE", 398, 88, 196);
    Panel_Secao = painel("Panel_Secao", 610, 88);
    dbSecao = campo(Panel_Secao, "dbSecao", "ID_SECAO_COMERCIAL", "Seção", 0, 0, 60);
    B_Secao = lupa("B_Secao", dbSecao);
    nome(Panel_Secao, "dbDescricaoSecao", "DESCRICAO_SECAO_COMERCIAL", 88, 0, 136);
    dbCategoria = campo(this, "dbCategoria", "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 8, 132, 70);
    B_Categoria = lupa("B_Categoria", dbCategoria);
    nome(this, "dbDescricaoCategoria", "DESCRICAO_CATEGORIA", 106, 132, 176);
    dbTabelaPreco = campo(this, "dbTabelaPreco", "NUMERO_TABELA", "Tabela Preço", 300, 132, 70);
    B_TabelaPreco = lupa("B_TabelaPreco", dbTabelaPreco);
    nome(this, "dbDescricaoTabela", "DESCRICAO_TABELA_PRECO", 398, 132, 196);
    dbCondicao = campo(this, "dbCondicao", "CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", 8, 176, 70);
    B_Condicao = lupa("B_Condicao", dbCondicao);
    nome(this, "dbDescricaoCondicao", "DESCRICAO_CONDICAO_PAGAMENTO", 106, 176, 176);
    dbEspecie = campo(this, "dbEspecie", "ID_ESPECIE_COBRANCA", "Espécie Pagamento", 300, 176, 70);
    B_Especie = lupa("B_Especie", dbEspecie);
    nome(this, "dbDescricaoEspecie", "DESCRICAO_ESPECIE_COBRANCA", 398, 176, 196);
    GB_SituacaoCliente = new GroupBox(this, "GB_SituacaoCliente", this);
    GB_SituacaoCliente->Caption = "Situação do Cliente ";
    GB_SituacaoCliente->Left = 610;
    GB_SituacaoCliente->Top = 126;
    GB_SituacaoCliente->Width = 234;
    GB_SituacaoCliente->Height = 96;
    const std::pair<const char*, const char*> credito[] = {{"LIMITE_CREDITO", "Limite Crédito"},
                                                           {"LIMITE_DEBITO", "Débito"},
                                                           {"LIMITE_PEDIDO", "Limite p/ Pedido"},
                                                           {"DESCRICAO", "Situação"},
                                                           {"SALDO", "Saldo"}};
    for (std::size_t i = 0; i < std::size(credito); ++i) {
        const int topo = 16 + static_cast<int>(i) * 15;
        rotulo(GB_SituacaoCliente, std::string("Label_") + credito[i].first, credito[i].second, 8, topo)->Width = 100;
        auto* valor = new DBText(this, std::string("DBText_") + credito[i].first, GB_SituacaoCliente);
        valor->SetDataSource(&DS_Credito_Cliente);
        valor->SetDataField(credito[i].first);
        valor->Left = 110;
        valor->Top = topo;
        valor->Width = 116;
        valor->Height = 13;
    }
    // Has to come after the searchable edits and their buttons have been created, since the table
    // it builds copies their pointers.
    LigaPesquisas();
    // Enter in the last header code acts like the add button. It calls the click method directly,
    // which is why that method itself checks whether the button is enabled.
    dbEspecie->OnKeyPress = [this](Component*, char& Key) {
        if (Key == '\r')
            B_AdicionaItensClick();
    };

    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Left = 8;
    PageControl1->Top = 224;
    PageControl1->Width = 836;
    PageControl1->Height = 350;
    auto pagina = [this](const char* Nome, const char* Texto) {
        auto* p = new TabSheet(this, Nome, PageControl1);
        p->Caption = Texto;
        return p;
    };
    TS_Produtos = pagina("TS_Produtos", "&Produtos");
    TS_Observacoes = pagina("TS_Observacoes", "&Observações");
    TS_Descontos = pagina("TS_Descontos", "Descontos");
    DBGrid1 = new DBGrid(this, "DBGrid1", TS_Produtos);
    DBGrid1->SetDataSource(&DS_Item_Pedido);
    DBGrid1->Columns = {{"CODIGO_PRODUTO", "Produto"},
                        {"NOME", "Descrição", 240},
                        {"DATA_VALIDADE", "Validade", 80},
                        {"QUANTIDADE", "Quantidade", 80},
                        {"TIPO_UNIDADE_MEDIDA", "Und", 40},
                        {"VALOR_UNITARIO", "Unitário", 80},
                        {"VALOR_TOTAL", "Total", 90},
                        {"UNIDADE_MEDIDA_FATURAMENTO", "Unidade Faturamento", 80},
                        {"QUANTIDADE_FATURAMENTO", "Quantidade Faturamento", 80},
                        {"VALOR_UNITARIO_FATURAMENTO", "Vr. Unitário Faturamento", 80}};
    // Leaves the quantity, the unit price and the three billing columns open to typing. The unit
    // column stays read-only here and is changed by single keys in DBGrid1KeyPress.
    for (auto& c : DBGrid1->Columns)
        c.ReadOnly = c.FieldName != "QUANTIDADE" && c.FieldName != "VALOR_UNITARIO" &&
                     c.FieldName.find("FATURAMENTO") == std::string::npos;
    DBGrid1->OnKeyPress = [this](Component*, char& Key) { DBGrid1KeyPress(Key); };
    DBGrid1->OnColEnter = [this](Component*) { DBGrid1ColEnter(); };
    DBGrid1->OnColExit = [this](Component*) { DBGrid1ColExit(); };
    DBGrid1->OnTitleClick = [this](DBGrid&, Column& Coluna) { DBGrid1TitleClick(Coluna); };
    DBGrid1->Left = 4;
    DBGrid1->Top = 36;
    DBGrid1->Width = 820;
    DBGrid1->Height = 230;
    auto botao = [this](const char* Nome, const char* Texto, int Esquerda, int Topo) {
        auto* b = new SpeedButton(this, Nome, TS_Produtos);
        b->Caption = Texto;
        b->Left = Esquerda;
        b->Top = Topo;
        b->Width = 110;
        b->Height = 26;
        return b;
    };
    B_AdicionaItens = botao("B_AdicionaItens", "&Adiciona Itens", 4, 4);
    B_Composicao = botao("B_Composicao", "&Composição", 120, 4);
    B_Composicao->Hint = "Inclui Produto Composição";
    // There is nothing to split into components yet; B_AdicionaItensClick enables the button once
    // items have been copied.
    B_Composicao->Enabled = false;
    B_ExcluiItem = botao("B_ExcluiItem", "Exclui Item", 714, 272);
    B_AdicionaItens->OnClick = [this](Component*) { B_AdicionaItensClick(); };
    B_Composicao->OnClick = [this](Component*) { B_ComposicaoClick(); };
    B_ExcluiItem->OnClick = [this](Component*) { B_ExcluiItemClick(); };
    rotulo(TS_Produtos, "Label_ValorTotal", "Valor Total Pedido", 4, 276);
    Lb_ValorTotal = rotulo(TS_Produtos, "Lb_ValorTotal", "", 130, 276);
    rotulo(TS_Produtos, "Label_Peso", "Peso Total Pedido", 300, 276);
    Lb_Peso = rotulo(TS_Produtos, "Lb_Peso", "", 420, 276);
    // Makes a plain memo not bound to any dataset. Its text goes out with GravaRomaneio, unlike
    // the two memos below, which write into order columns.
    const auto memo = [this, &rotulo](const char* Nome, const char* Texto, int Topo) {
        rotulo(TS_Observacoes, std::string("Label_") + Nome, Texto, 4, Topo);
        auto* m = new Memo(this, Nome, TS_Observacoes);
        m->Left = 4;
        m->Top = Topo + 16;
        m->Width = 820;
        m->Height = 70;
        return m;
    };
    auto* expedicao = new DBMemo(this, "dbObsExpedicao", TS_Observacoes);
    expedicao->SetDataSource(&assistente_.DS_Pedido);
    expedicao->SetDataField("OBSERVACAO");
    auto* faturamento = new DBMemo(this, "dbObsFaturamento", TS_Observacoes);
    faturamento->SetDataSource(&assistente_.DS_Pedido);
    faturamento->SetDataField("OBSERVACAO_NOTA");
    // The two bound memos take the tops 4 and 100, and topo ends at 196, where the unbound memo
    // follows.
    int topo = 4;
    for (auto [m, texto] : {std::pair<Control*, const char*>{expedicao, " Obs. Expedição "},
                            std::pair<Control*, const char*>{faturamento, " Obs. Faturamento "}}) {
        rotulo(TS_Observacoes, "Label_" + m->Name(), texto, 4, topo);
        m->Left = 4;
        m->Top = topo + 16;
        m->Width = 820;
        m->Height = 70;
        topo += 96;
    }
    MemoRomaneio = memo("MemoRomaneio", " Obs. Romaneio ", topo);
    // Adds a percent sign named Label_Pct_ plus the edit's name, so that Visualiza_Descontos can
    // find it and hide it with the edit.
    auto desconto = [&](const char* Nome, const char* Campo, const char* Texto, int Topo) {
        auto* e = campo(TS_Descontos, Nome, Campo, Texto, 4, Topo, 70);
        rotulo(TS_Descontos, std::string("Label_Pct_") + Nome, "%", 78, Topo + 20);
        return e;
    };
    dbDescontoPromocional = desconto("dbDescontoPromocional", "DESCONTO_PROMOCIONAL", "Desconto Promocional", 4);
    dbDescontoEspecial = desconto("dbDescontoEspecial", "DESCONTO_ESPECIAL", "Desconto Especial", 48);
    dbDescontoFinanceiro = desconto("dbDescontoFinanceiro", "DESCONTO_DUPLICATA", "Desconto Financeiro", 92);
    B_Devolucao = CriaBotaoBarra(*this, ToolBar1, "B_Devolucao", "&Devolução", "Detalhes da devolução");
    // Hidden until FormShow decides by Historico_Pedido whether the order's return details may be
    // opened.
    B_Devolucao->Visible = B_Devolucao->Enabled = false;
    B_Devolucao->OnClick = [this](Component*) { B_DevolucaoClick(); };
    ArrumaBarraFerramentas(*ToolBar1);
    FirstTabField = dbEmpresa;
    // Gives the wizard a pointer back to this form; the destructor clears it again.
    assistente_.digitacao = this;
}

TF_DevolucaoDigitacaoPedido::~TF_DevolucaoDigitacaoPedido()
{
    // Cleared first, so the wizard does not keep a pointer to a form that is going away.
    assistente_.digitacao = nullptr;
    // Done in the destructor's body, while the form's members are still alive, because the
    // controls hold pointers to data sources and their event lambdas use this.
    DestroyComponents();
}

// Gives the live header field, so a SetValue on the result changes the order being edited and
// shows in the bound controls.
Field& TF_DevolucaoDigitacaoPedido::Cab(const char* Campo) { return assistente_.Q_Pedido.FieldByName(Campo); }

// Turns the absence of a running return into an exception, so callers can use the reference
// without testing it.
ContextoDevolucao& TF_DevolucaoDigitacaoPedido::Contexto() const
{
    ContextoDevolucao* c = ContextoDevolucaoAtual();
    if (!c)
        throw std::logic_error("Nenhuma devolução em processamento.");
    return *c;
}

// Most exit methods ask this first. Tabbing through an order that has not changed then runs no
// lookup and repeats no question or refusal.
bool TF_DevolucaoDigitacaoPedido::HeaderAlterado() const { return U_TALVO::RegistroAlterado(&assistente_.Q_Pedido); }

// Answers 0, the restricted case, while the permission query is closed or when the user has no
// row. FormShow must therefore open that query before it relies on the answer.
int TF_DevolucaoDigitacaoPedido::VisualizarPedidos() const
{
    return Q_VerificaPermissao.Active() && !Q_VerificaPermissao.IsEmpty()
               ? static_cast<int>(Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsFloat())
               : 0;
}

// Reads a header value from a const method; the Busca methods are const and cannot call Cab.
Variant TF_DevolucaoDigitacaoPedido::Valor(const char* Campo) const
{
    return assistente_.Q_Pedido.FieldByName(Campo).AsVariant();
}

void TF_DevolucaoDigitacaoPedido::MostraSecao(bool Visivel)
{
    Panel_Secao->Visible = Visivel;
}

// An edit and its search button, enabled in the window colour or locked and greyed.
void TF_DevolucaoDigitacaoPedido::Libera(DBEdit* Edit, SpeedButton* Botao, bool Livre)
{
    // The grey colour is set along with the lock so that the user sees the field is closed.
    // Disabling the button also stops F3, which tests the button's state.
    Edit->Enabled = Botao->Enabled = Livre;
    Edit->Color = Livre ? clWindow : clMenu;
}

// Accepts a table that belongs to no company or to the header's company. A number that exists just
// under another company gives Null, and the description stays empty.
Variant TF_DevolucaoDigitacaoPedido::DescricaoTabela(const Variant& Numero)
{
    return U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ T.DESCRICAO FROM TALVO_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO",
                                   "   AND (T.CODIGO_EMPRESA IS NULL OR T.CODIGO_EMPRESA = :EMPRESA)"},
                                  {{"NUMERO", Numero}, {"EMPRESA", Cab("CODIGO_EMPRESA").AsVariant()}});
}

void TF_DevolucaoDigitacaoPedido::LigaPesquisas()
{
    using T = TF_DevolucaoDigitacaoPedido;
    // One row per code: the edit, its button, the method that describes the search and the method
    // that runs on leaving the edit. A new searchable code needs a row here, or PesquisaCampo will
    // not find it.
    pesquisas_ = {{dbEmpresa, B_Empresa, &T::BuscaEmpresa, &T::dbEmpresaExit},
                  {dbRegiao, B_Regiao, &T::BuscaRegiao, &T::dbRegiaoExit},
                  {dbEquipeVenda, B_EquipeVenda, &T::BuscaEquipeVenda, &T::dbEquipeVendaExit},
                  {dbRepresentante, B_Representante, &T::BuscaRepresentante, &T::dbRepresentanteExit},
                  {dbCliente, B_Cliente, &T::BuscaCliente, &T::dbClienteExit},
                  {dbSecao, B_Secao, &T::BuscaSecao, &T::dbSecaoExit},
                  {dbCategoria, B_Categoria, &T::BuscaCategoria, &T::dbCategoriaExit},
                  {dbTabelaPreco, B_TabelaPreco, &T::BuscaTabelaPreco, &T::dbTabelaPrecoExit},
                  {dbCondicao, B_Condicao, &T::BuscaCondicao, &T::dbCondicaoExit},
                  {dbEspecie, B_Especie, &T::BuscaEspecie, &T::dbEspecieExit}};
    for (const PesquisaCodigo& p : pesquisas_) {
        // Plain copies of the pointers, so that the handlers below capture them by value and not
        // through the loop variable, which is gone when they run.
        DBEdit* edit = p.edit;
        SpeedButton* botao = p.botao;
        botao->OnClick = [this, edit](Component*) { PesquisaCampo(edit); };
        edit->OnExit = [this, saida = p.saida](Component*) { (this->*saida)(); };
        // A locked code keeps its disabled search.
        edit->OnKeyDown = [this, edit, botao](Component*, int& Key, ShiftState) {
            // F3 does what the button does. Escape works in the customer edit alone and returns to
            // the representative, on whom the customer search depends.
            if (Key == VK_F3 && botao->Enabled)
                PesquisaCampo(edit);
            else if (Key == VK_ESCAPE && edit == dbCliente && dbRepresentante->CanFocus())
                dbRepresentante->SetFocus();
        };
    }
}

// Shared by the search buttons and F3. It finds the edit's row, lets that row's method describe
// the search, opens the search window, stores the choice and runs the exit method. The exit method
// fills in descriptions and dependent codes, so a picked code passes the same checks as a typed
// one.
void TF_DevolucaoDigitacaoPedido::PesquisaCampo(const DBEdit* Edit)
{
    const auto p = std::find_if(pesquisas_.begin(), pesquisas_.end(),
                                [Edit](const PesquisaCodigo& c) { return c.edit == Edit; });
    // Reaching this means an edit was wired without a row in pesquisas_, a programming error and
    // not something the user can cause.
    if (p == pesquisas_.end())
        throw std::logic_error("O campo não tem pesquisa.");
    const std::optional<Busca> busca = (this->*p->busca)();
    // A method answers nothing when there is no search to offer, as BuscaCategoria does for an
    // unknown mode.
    if (!busca)
        return;
    const Variant escolha =
        F_PesquisaGlobal2->Open(busca->sql, busca->params, busca->resultado, busca->coluna, busca->operador, pgWordSearch);
    // Without a choice the header keeps its code and the exit method is not run.
    if (escolha.IsNull())
        return;
    // The target column is the one the edit is bound to, so the table of searches needs no column
    // names of its own.
    Cab(p->edit->DataLink.FieldName().c_str()).SetValue(escolha);
    (this->*p->saida)();
}

// Offers just the companies for which the database function PERMISSAO_EMPRESA answers 1 to the
// current user.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaEmpresa() const
{
    return Busca{"SELECT /*PRG #5122*/ CODIGO_EMPRESA \"Código Empresa\", '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL"
                 " \"Razão Social\" FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
                 {}};
}

// A nonzero VISUALIZAR_PEDIDOS opens the whole list of regions; otherwise the database user must
// be linked to the region. dbRegiaoExit applies the same split to a typed code.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaRegiao() const
{
    return Busca{"SELECT /*PRG #5122*/ R.SEQUENCIAL_REGIAO_VENDA \"Código\", R.NOME \"Nome\" FROM TALVO_FIN.REGIAO_VENDA R"
                 " WHERE (:VISUALIZAR <> 0 OR EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO U"
                 " WHERE U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER))",
                 {{"VISUALIZAR", Variant(VisualizarPedidos())}}};
}

// Lists just the teams the database user belongs to, the same link dbEquipeVendaExit asks for when
// a code is typed.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaEquipeVenda() const
{
    return Busca{"SELECT /*PRG#270*/ E.CODIGO_EQUIPE_VENDA \"Código\", E.DESCRICAO \"Descrição\""
                 " FROM TALVO_VEN.EQUIPE_VENDA E, TALVO_VEN.EQUIPE_VENDA_USUARIO U"
                 " WHERE U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA AND U.USERNAME = USER ORDER BY E.DESCRICAO",
                 {}};
}

std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaRepresentante() const
{
    // In region mode the representatives of the header's region are listed, so the region has to
    // be filled first. A nonzero VISUALIZAR accepts a region linked to whichever user; otherwise
    // it must be linked to the current one.
    if (vFiltro_digitacao_pedido == "R")
        return Busca{"SELECT /*PRG #5122*/ E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\""
                     " FROM TALVO_FIN.REGIAO_REPRESENTANTE X, TALVO_FIN.REPRESENTANTE R, TALVO_VEN.ENTIDADE E"
                     " WHERE X.SEQUENCIAL_REGIAO_VENDA = :REGIAO AND R.CODIGO_REPRESENTANTE = X.CODIGO_REPRESENTANTE"
                     "   AND E.ID_ENTIDADE = R.ID_ENTIDADE AND EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO U"
                     " WHERE U.SEQUENCIAL_REGIAO_VENDA = X.SEQUENCIAL_REGIAO_VENDA AND (:VISUALIZAR <> 0 OR U.USUARIO = USER))",
                     {{"REGIAO", Valor("SEQUENCIAL_REGIAO_VENDA")}, {"VISUALIZAR", Variant(VisualizarPedidos())}}};
    // Without a team in the header the list covers the members of all teams of the user, through
    // the NVL in kMembroDaEquipe.
    return Busca{std::string("SELECT /*PRG #5122*/ E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\"") +
                     " FROM TALVO_FIN.REPRESENTANTE R, TALVO_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND " +
                     kMembroDaEquipe,
                 {{"EQUIPE", CodigoTexto(Valor("CODIGO_EQUIPE_VENDA"))}}};
}

// Region mode demands both the header's representative and the header's region. In the other mode
// a missing representative lifts that filter, so customers can be searched before one is chosen.
// The parameter list must match the branch, since :REGIAO exists in just one of them.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaCliente() const
{
    const bool por_regiao = vFiltro_digitacao_pedido == "R";
    return Busca{std::string("SELECT ") + (por_regiao ? "/*PRG #5122*/ " : "/*PRG#270*/ ") +
                     "E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\","
                     " C.CGC \"CNPJ\" FROM TALVO_FIN.CLIENTE C, TALVO_VEN.ENTIDADE E, TALVO_FIN.CLIENTE_REPRESENTANTE X"
                     " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND X.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND " +
                     (por_regiao ? "X.CODIGO_REPRESENTANTE = :AGENTE AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO"
                                 : "(:AGENTE IS NULL OR X.CODIGO_REPRESENTANTE = :AGENTE)") +
                     " ORDER BY E.FANTASIA",
                 por_regiao ? Parametros{{"AGENTE", Valor("CODIGO_REPRESENTANTE")},
                                         {"REGIAO", Valor("SEQUENCIAL_REGIAO_VENDA")}}
                            : Parametros{{"AGENTE", Valor("CODIGO_REPRESENTANTE")}}};
}

std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaSecao() const
{
    // The code is the second column of this list, and so the result column is 2; the category
    // search has its code first and passes 1.
    return Busca{"SELECT /*PRG #5122*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\""
                 " FROM TALVO_VEN.SECAO_COMERCIAL S, TALVO_VEN.SECAO_COMERCIAL_CLIENTE X"
                 " WHERE X.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND X.CODIGO_CLIENTE = :CLIENTE",
                 {{"CLIENTE", Valor("CODIGO_CLIENTE")}}, 2, 1, 3};
}

// By the category mode; a mode outside 0 to 3 offers no search.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaCategoria() const
{
    // The two lists are kept apart because a statement built for one link does not contain the
    // other's parameter. Modes 2 and 3 contain both links and take the company just once.
    const Parametros agente{{"AGENTE", Valor("CODIGO_REPRESENTANTE")}, {"EMPRESA", Valor("CODIGO_EMPRESA")}};
    const Parametros cliente{{"CLIENTE", Valor("CODIGO_CLIENTE")}, {"EMPRESA", Valor("CODIGO_EMPRESA")}};
    switch (vFiltroCategoriaVenda) {
    case 0:
        return Busca{CategoriasLigadas(false, nullptr) + " ORDER BY 3 DESC", agente, 1, 1, 3};
    case 1:
        return Busca{CategoriasLigadas(true, nullptr) + " ORDER BY 3 DESC", cliente, 1, 1, 3};
    case 2:
    case 3:
        // Both links are joined, so a category linked to the representative and to the customer
        // appears twice, as R and as C. Sorting the type downwards puts R first in mode 2; mode 3
        // sorts it upwards and puts C first.
        return Busca{"SELECT /*PRG#270*/ * FROM (" + CategoriasLigadas(false, "R") + " UNION " +
                         CategoriasLigadas(true, "C") + ")" +
                         (vFiltroCategoriaVenda == 2 ? " ORDER BY 4 DESC, 3 DESC, 1 DESC" : " ORDER BY 4, 3, 1 DESC"),
                     {agente[0], cliente[0], agente[1]}, 1, 1, 3};
    default:
        return std::nullopt;
    }
}

// Leaves out cancelled tables and those not linked to the representative. The company of the table
// is compared just when tabela_preco_descentralizada is 1; with another value tables of all
// companies are listed.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaTabelaPreco() const
{
    return Busca{"SELECT /*PRG #5122*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\""
                 " FROM TALVO_VEN.TABELA_PRECO T, TALVO_VEN.TABELA_PRECO_REPRESENTANTE R"
                 " WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE = :AGENTE"
                 "   AND NVL(T.CANCELADO, 0) <> 1 AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :EMPRESA)",
                 {{"AGENTE", Valor("CODIGO_REPRESENTANTE")},
                  {"DESCENTRALIZADA", Variant(tabela_preco_descentralizada)},
                  {"EMPRESA", Valor("CODIGO_EMPRESA")}},
                 2, 1, 1};
}

// The conditions come from the customer's situation and not from the customer himself, so two
// customers in the same situation see the same list.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaCondicao() const
{
    return Busca{"SELECT /*PRG #5122*/ CP.DESCRICAO \"Descrição\", CP.CODIGO_CONDICAO_PAGAMENTO \"Código\""
                 " FROM TALVO_VEN.CONDICAO_PAGAMENTO CP, TALVO_FIN.CONDICAO_SITUACAO S, TALVO_FIN.CLIENTE C"
                 " WHERE C.CODIGO_CLIENTE = :CLIENTE AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"
                 "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO",
                 {{"CLIENTE", Valor("CODIGO_CLIENTE")}}, 2, 1, 1};
}

// especie_pagamento_cliente selects both the link table and the header code bound to :CODIGO. The
// two choices must change together, or a customer code would be compared with representatives.
std::optional<TF_DevolucaoDigitacaoPedido::Busca> TF_DevolucaoDigitacaoPedido::BuscaEspecie() const
{
    return Busca{std::string("SELECT /*PRG #5122*/ E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\",") +
                     " DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', E.TIPO)"
                     " \"Tipo\" FROM TALVO_FIN.ESPECIE_COBRANCA E, " +
                     (especie_pagamento_cliente
                          ? "TALVO_FIN.ESPECIE_COBRANCA_CLIENTE X WHERE X.CODIGO_CLIENTE = :CODIGO"
                          : "TALVO_FIN.ESPECIE_COBRANCA_REPRES X WHERE X.CODIGO_REPRESENTANTE = :CODIGO") +
                     " AND E.ID_ESPECIE_COBRANCA = X.ID_ESPECIE_COBRANCA",
                 {{"CODIGO", Valor(especie_pagamento_cliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE")}}, 2, 1, 1};
}

// Fills in the company's name and makes no check of its own; an unknown code leaves the name
// without a value.
void TF_DevolucaoDigitacaoPedido::dbEmpresaExit()
{
    Cab("RAZAO_SOCIAL").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Cab("CODIGO_EMPRESA").AsVariant()));
}

// Works in two ways. A user with VISUALIZAR_PEDIDOS gets the name of the region as it stands in
// its table; for others the name is found just if the region is linked to them. When it is not,
// the name is emptied and the focus returns to the code, without a message.
void TF_DevolucaoDigitacaoPedido::dbRegiaoExit()
{
    const Variant regiao = Cab("SEQUENCIAL_REGIAO_VENDA").AsVariant();
    if (VisualizarPedidos() != 0) {
        Cab("REGIAO_VENDA").SetValue(
            U_TALVO::RetornaCampo("TALVO_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
        return;
    }
    const Variant nome =
        Vazio(regiao) ? Variant::Null()
                      : U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ R.NOME FROM TALVO_FIN.REGIAO_VENDA R, TALVO_FIN.REGIAO_USUARIO U",
                                                " WHERE R.SEQUENCIAL_REGIAO_VENDA = :REGIAO AND U.USUARIO = USER",
                                                "   AND U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA"},
                                               {{"REGIAO", regiao}});
    Cab("REGIAO_VENDA").SetValue(nome);
    if (!Vazio(regiao) && nome.IsNull() && dbRegiao->CanFocus())
        dbRegiao->SetFocus();
}

// Runs just for a changed header with a team code. A team unknown or not linked to the user
// empties both the internal id and the description, so the header does not keep the id of the team
// typed before.
void TF_DevolucaoDigitacaoPedido::dbEquipeVendaExit()
{
    const Variant codigo = Cab("CODIGO_EQUIPE_VENDA").AsVariant();
    if (codigo.IsNull() || !HeaderAlterado())
        return;
    Query equipe("Q_EquipeVendaUsuario", "Data_Base");
    equipe.SQL().AddStrings({"SELECT /*PRG#270*/ E.ID_EQUIPE_VENDA, E.DESCRICAO FROM TALVO_VEN.EQUIPE_VENDA E,",
                             "       TALVO_VEN.EQUIPE_VENDA_USUARIO U",
                             " WHERE E.CODIGO_EQUIPE_VENDA = :EQUIPE AND U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA",
                             "   AND U.USERNAME = USER"});
    equipe.ParamByName("EQUIPE").SetValue(CodigoTexto(codigo));
    equipe.Open();
    const bool achou = !equipe.IsEmpty();
    Cab("ID_EQUIPE_VENDA").SetValue(achou ? equipe.FieldByName("ID_EQUIPE_VENDA").AsVariant() : Variant::Null());
    Cab("DESCRICAO_EQUIPE_VENDA").SetValue(achou ? equipe.FieldByName("DESCRICAO").AsVariant() : Variant::Null());
}

// Confirms that the section is one of the customer's and takes the section's price table into the
// header. If the section is not the customer's, the header is left as it is.
void TF_DevolucaoDigitacaoPedido::dbSecaoExit()
{
    const Variant secao = Cab("ID_SECAO_COMERCIAL").AsVariant();
    if (secao.IsNull() || !HeaderAlterado())
        return;
    Query ligada("Q_SecaoCliente", "Data_Base");
    // The outer join keeps a section that has no price table; its table number and description
    // then arrive as null and empty those header columns.
    ligada.SQL().AddStrings({"SELECT /*PRG #5122*/ S.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA",
                             "  FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE X, TALVO_VEN.SECAO_COMERCIAL S,",
                             "       TALVO_VEN.TABELA_PRECO T",
                             " WHERE X.ID_SECAO_COMERCIAL = :SECAO AND X.CODIGO_CLIENTE = :CLIENTE",
                             "   AND S.ID_SECAO_COMERCIAL = X.ID_SECAO_COMERCIAL",
                             "   AND T.SEQUENCIAL_TABELA_PRECO(+) = S.SEQUENCIAL_TABELA_PRECO"});
    ligada.ParamByName("SECAO").SetValue(secao);
    ligada.ParamByName("CLIENTE").SetValue(Cab("CODIGO_CLIENTE").AsVariant());
    ligada.Open();
    if (ligada.IsEmpty())
        return;
    Cab("DESCRICAO_SECAO_COMERCIAL").SetValue(ligada.FieldByName("DESCRICAO").AsVariant());
    Cab("NUMERO_TABELA").SetValue(ligada.FieldByName("NUMERO_TABELA").AsVariant());
    Cab("DESCRICAO_TABELA_PRECO").SetValue(ligada.FieldByName("DESCRICAO_TABELA").AsVariant());
}

// Passes the question to the free function of the ordinary order entry, so that both windows
// decide alike whether prices are checked.
bool TF_DevolucaoDigitacaoPedido::ValidaTabelaPreco()
{
    return U_DigitacaoPedidoDetalhe::ValidaTabelaPreco();
}

// Prepares the window for the header as the wizard left it. Parameters come first, because the
// panels, the searches and RepresentanteDigitando depend on them; then the locks, the credit box
// and the items. The base runs before all of it.
void TF_DevolucaoDigitacaoPedido::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    const Variant empresa(Contexto().codigo_empresa);
    // These two filters belong to the company of the running return, whereas the decentralised
    // table setting below is read for the company in the header.
    vFiltroCategoriaVenda = static_cast<int>(Numero(
        U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresa)));
    vFiltro_digitacao_pedido =
        platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa));
    // Only "E" selects entry by team; each other value, an empty one included, shows the region.
    Panel_EquipeVenda->Visible = vFiltro_digitacao_pedido == "E";
    Panel_RegiaoVenda->Visible = !Panel_EquipeVenda->Visible;
    tabela_preco_descentralizada = static_cast<int>(Numero(U_TALVO::RetornaCampo(
        "TALVO_VEN.PARAMETROS", "TABELA_PRECO_DESCENTRALIZADA", "CODIGO_EMPRESA", "", Cab("CODIGO_EMPRESA").AsVariant())));
    LimiteItensPedido = static_cast<int>(Numero(U_TALVO::LeConfiguracao("LIMITE_ITENS_PEDIDO")));
    MainTable = &assistente_.Q_Pedido;
    // An existing order already has a representative and customer, so its discounts can be worked
    // out now. A new one hides the page until the exit methods call Visualiza_Descontos.
    if (assistente_.Q_Pedido.State() == DatasetState::Edit) {
        // Ticked quietly: the show keeps the focus where the base put it.
        const auto clique = std::exchange(chkDataEntrega->OnClick, nullptr);
        chkDataEntrega->SetChecked(!Cab("DATA_ENTREGA").IsNull());
        chkDataEntrega->OnClick = clique;
        Visualiza_Descontos();
    } else {
        TS_Descontos->TabVisible = false;
    }
    // Run even when the box was not touched, so the date edit's lock and colour match the tick
    // that was just set.
    HabilitaDataEntrega();
    if (dbEmpresa->CanFocus())
        dbEmpresa->SetFocus();
    MostraSecao(false);
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Cab("CODIGO_ENTIDADE_CLIENTE").AsVariant());
    Q_Cliente.Open();
    const bool tem_secao = !Q_Cliente.IsEmpty() && Q_Cliente.FieldByName("TEM_SECAO").AsFloat() > 0;
    if (C_DetailGrid2::EmEdicao(&assistente_.Q_Pedido))
        MostraSecao(tem_secao);
    if (assistente_.Q_Pedido.State() == DatasetState::Insert)
        Libera(dbTabelaPreco, B_TabelaPreco, !tem_secao);
    AbreCreditoCliente();
    AbreItensPedido();
    // Opened before the payment condition is locked or freed below, because VisualizarPedidos
    // answers 0 as long as this query is closed.
    Q_VerificaPermissao.Close();
    Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
    Q_VerificaPermissao.Open();
    AbrePeso();
    // The price table can be changed just when the header has no TABELA_CLIENTE.
    Libera(dbTabelaPreco, B_TabelaPreco, Cab("TABELA_CLIENTE").IsNull());
    // A new order may choose its condition freely. In an existing one the user needs
    // VISUALIZAR_PEDIDOS equal to 1, so another nonzero value does not unlock it.
    Libera(dbCondicao, B_Condicao, assistente_.Q_Pedido.State() == DatasetState::Insert || VisualizarPedidos() == 1);
    PageControl1->SetActivePage(TS_Produtos);
    B_Devolucao->Visible = B_Devolucao->Enabled = Historico_Pedido;
    const bool criterio =
        Numero(U_TALVO::PrimeiroValor({"SELECT /*PRG# 271*/ HABILITA_CRITERIO_FATURAMENTO FROM TALVO_VEN.PARAMETROS",
                                       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                      {{"CODIGO_EMPRESA", empresa}})) == 1;
    // Index 7 is the first of the three billing columns, counting from 0 at the product code.
    // Columns added or moved before it shift this limit.
    for (std::size_t c = 7; c < DBGrid1->Columns.size(); ++c) DBGrid1->Columns[c].Visible = criterio;
    RepresentanteDigitando();
}

// The database user as a representative: in team mode a new order takes him; a user who is none
// leaves a new order without representative.
void TF_DevolucaoDigitacaoPedido::RepresentanteDigitando()
{
    // The user is matched through the employee record: an employee and a representative who share
    // one entity are taken to be the same person.
    Query usuario("Q_RepresentanteUsuario", "Data_Base");
    usuario.SQL().AddStrings({"SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, E.FANTASIA",
                              "  FROM TALVO_FIN.REPRESENTANTE R, TALVO_VEN.ENTIDADE E, TALVO_RH.FUNCIONARIO F",
                              " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND F.ID_ENTIDADE = R.ID_ENTIDADE AND F.USERNAME = USER"});
    usuario.Open();
    vRepresentanteDigitando = !usuario.IsEmpty();
    const bool novo = assistente_.Q_Pedido.State() == DatasetState::Insert;
    const std::pair<const char*, const char*> colunas[] = {{"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_ENTIDADE"},
                                                           {"CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE"},
                                                           {"NOME_FANTASIA_REPRESENTANTE", "FANTASIA"}};
    // Nobody to prefill, so the code is opened for typing. Just a new order has the three columns
    // emptied; an existing one keeps its representative.
    if (!vRepresentanteDigitando) {
        if (novo)
            for (const auto& [coluna, _] : colunas) Cab(coluna).Clear();
        dbRepresentante->ReadOnly = false;
        dbRepresentante->Color = clWindow;
        B_Representante->Enabled = true;
        return;
    }
    vTipoRepresentante = usuario.FieldByName("TIPO_AGENTE").AsString();
    // In region mode the user's type has been noted, but neither the header nor the lock is
    // changed.
    if (vFiltro_digitacao_pedido != "E")
        return;
    if (novo)
        for (const auto& [coluna, campo] : colunas) Cab(coluna).SetValue(usuario.FieldByName(campo).AsVariant());
    // Types S and G may enter orders for other representatives; with another type the edit is
    // read-only and its search is off.
    const bool livre = vTipoRepresentante == "S" || vTipoRepresentante == "G";
    dbRepresentante->ReadOnly = !livre;
    dbRepresentante->Color = livre ? clWindow : clMenu;
    B_Representante->Enabled = livre;
}

// Refreshes items and weight together, as needed after a change of the rows, so that both totals
// under the grid describe the same rows.
void TF_DevolucaoDigitacaoPedido::AbreItens()
{
    AbreItensPedido();
    AbrePeso();
}

void TF_DevolucaoDigitacaoPedido::AbreItensPedido()
{
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Cab("SEQUENCIAL_PEDIDO").AsVariant());
    Q_Item_Pedido.Open();
    // The total stands on each row, so the first one is enough. Without items there is no row to
    // read it from, hence the fixed text.
    Lb_ValorTotal->Caption = Q_Item_Pedido.IsEmpty() ? "0,00" : Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL").DisplayText();
}

void TF_DevolucaoDigitacaoPedido::AbrePeso()
{
    Q_Peso.Close();
    Q_Peso.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Cab("SEQUENCIAL_PEDIDO").AsVariant());
    Q_Peso.Open();
    // The sum over no items is null, which Numero turns into 0.00.
    Lb_Peso->Caption = platform::text::FormatFloat("###,##0.00", Numero(Q_Peso.FieldByName("PESO_BRUTO").AsVariant()));
}

// Decides which discounts the order may carry. Promotional and financial ones need just the
// representative's flag; the special one needs his flag and the customer's as well. It runs again
// whenever the representative or the customer changes.
void TF_DevolucaoDigitacaoPedido::Visualiza_Descontos()
{
    const Variant agente = Cab("CODIGO_REPRESENTANTE").AsVariant();
    auto flag = [&](const char* Coluna) {
        return Numero(U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", Coluna, "CODIGO_REPRESENTANTE", "", agente)) == 1;
    };
    const bool promocional = flag("DESCONTO_PROMOCIONAL");
    const bool financeiro = flag("DESCONTO_CONCEDIDO");
    const bool especial = flag("DESCONTO_ESPECIAL") &&
                          Numero(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "PERMITIR_DESCONTO_ESPECIAL",
                                                       "CODIGO_CLIENTE", "", Cab("CODIGO_CLIENTE").AsVariant())) == 1;
    // The page is shown as soon as one discount is permitted; the loop below then sorts out the
    // individual fields.
    TS_Descontos->TabVisible = promocional || financeiro || especial;
    if (!TS_Descontos->TabVisible)
        return;
    const std::tuple<DBEdit*, const char*, bool> descontos[] = {
        {dbDescontoPromocional, "DESCONTO_PROMOCIONAL", promocional},
        {dbDescontoEspecial, "DESCONTO_ESPECIAL", especial},
        {dbDescontoFinanceiro, "DESCONTO_DUPLICATA", financeiro}};
    for (auto [edicao, coluna, permitido] : descontos) {
        // Edit, label and percent sign are hidden as one, the latter two found by the names that
        // the constructor gave them.
        edicao->Visible = permitido;
        for (const std::string prefixo : {"Label_", "Label_Pct_"})
            if (auto* r = dynamic_cast<Control*>(FindComponent(prefixo + edicao->Name())))
                r->Visible = permitido;
        // A percentage that is no longer permitted is set to 0, so that a hidden field does not
        // carry a discount left over from another representative or customer. This needs an
        // editable header, hence the test.
        if (!permitido && C_DetailGrid2::EmEdicao(&assistente_.Q_Pedido))
            Cab(coluna).SetAsFloat(0);
    }
}

// Translates the entity code the user typed into the representative's own code, checks the team in
// team mode, and fills the name, FORMA_PEDIDO and the permitted discounts. CODIGO_REPRESENTANTE is
// written after the check, so a refusal leaves the earlier one in place.
void TF_DevolucaoDigitacaoPedido::dbRepresentanteExit()
{
    const Variant entidade = Cab("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant();
    if (Vazio(entidade) || !HeaderAlterado())
        return;
    const Variant codigo = U_TALVO::PrimeiroValor(
        {"SELECT R.CODIGO_REPRESENTANTE FROM TALVO_FIN.REPRESENTANTE R, TALVO_VEN.ENTIDADE E",
         " WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE"},
        {{"ENTIDADE", entidade}});
    if (vFiltro_digitacao_pedido == "E" &&
        U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIN.REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = :AGENTE AND",
                                kMembroDaEquipe},
                               {{"AGENTE", codigo}, {"EQUIPE", CodigoTexto(Cab("CODIGO_EQUIPE_VENDA").AsVariant())}})
            .IsNull()) {
        MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
                   MsgDlgType::Warning, mbOK);
        // The focus goes back when the user is no representative himself; for a representative the
        // field may be locked by RepresentanteDigitando.
        if (!vRepresentanteDigitando && dbRepresentante->CanFocus())
            dbRepresentante->SetFocus();
        platform::db::Abort();
    }
    Cab("CODIGO_REPRESENTANTE").SetValue(codigo);
    // Team mode names the representative as his own record does; region mode as his entity does.
    Cab("NOME_FANTASIA_REPRESENTANTE")
        .SetValue(vFiltro_digitacao_pedido == "E"
                      ? U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "NOME_FANTASIA", "CODIGO_REPRESENTANTE", "", codigo)
                      : U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ FANTASIA FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE"},
                                               {{"ENTIDADE", entidade}}));
    Cab("FORMA_PEDIDO").SetValue(
        U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", codigo));
    Visualiza_Descontos();
}

// Checks the customer, then derives what can be derived from him: credit box, section panel, price
// table, payment condition and payment kind. Codes already in the header are not replaced. The
// three checks come first, so a refusal leaves the header's CODIGO_CLIENTE unchanged.
void TF_DevolucaoDigitacaoPedido::dbClienteExit()
{
    const Variant entidade = Cab("CODIGO_ENTIDADE_CLIENTE").AsVariant();
    if (entidade.IsNull() || !HeaderAlterado())
        return;
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(entidade);
    Q_Cliente.Open();
    const Variant cliente = Q_Cliente.IsEmpty() ? Variant::Null() : Q_Cliente.FieldByName("CODIGO_CLIENTE").AsVariant();
    // This is a question and not a ban: a second order on the same day is allowed if the user says
    // yes.
    if (PedidoDoClienteHoje(cliente, kMarcaDigitacao) && MessageDlg(kPedidoMesmaData, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    if (ClienteBloqueado(cliente, kMarcaDigitacao))
        Recusa("Não é possível realizar esta operação com um Cliente Bloqueado!", MsgDlgType::Error);
    // This also stops an unknown customer: his code is Null, the two checks before it find
    // nothing, and here the comparison with null matches no link.
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR, TALVO_FIN.REPRESENTANTE R,",
                                "       TALVO_VEN.ENTIDADE E",
                                " WHERE CR.CODIGO_CLIENTE = :CLIENTE AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE",
                                "   AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :AGENTE"},
                               {{"CLIENTE", cliente}, {"AGENTE", Cab("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()}})
            .IsNull())
        Recusa("Esse Cliente não é desse Representante!", MsgDlgType::Error);
    Cab("CODIGO_CLIENTE").SetValue(cliente);
    Cab("NOME_FANTASIA_CLIENTE")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ FANTASIA FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE"},
                                         {{"ENTIDADE", entidade}}));
    Visualiza_Descontos();
    AbreCreditoCliente();
    const bool tem_secao = !Q_Cliente.IsEmpty() && Q_Cliente.FieldByName("TEM_SECAO").AsFloat() > 0;
    MostraSecao(tem_secao);
    // A customer with sections gets his table from the section, in dbSecaoExit, so his own table
    // is taken just when he has none and the header is still empty.
    if (!tem_secao && Cab("NUMERO_TABELA").IsNull()) {
        const Variant numero = U_TALVO::PrimeiroValor(
            {"SELECT /*PRG #5122*/ T.NUMERO_TABELA FROM TALVO_FIN.CLIENTE C, TALVO_VEN.TABELA_PRECO T",
             " WHERE C.CODIGO_CLIENTE = :CLIENTE AND T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO",
             "   AND NVL(T.CANCELADO, 0) <> 1"},
            {{"CLIENTE", cliente}});
        if (!numero.IsNull()) {
            Cab("NUMERO_TABELA").SetValue(numero);
            Cab("DESCRICAO_TABELA_PRECO").SetValue(DescricaoTabela(numero));
        }
        // A table found for the customer is locked; without one the user has to choose it.
        Libera(dbTabelaPreco, B_TabelaPreco, numero.IsNull());
    }
    if (Cab("CODIGO_CONDICAO_PAGAMENTO").IsNull()) {
        Query condicoes("Q_CondicoesCliente", "Data_Base");
        condicoes.SQL().AddStrings(
            {"SELECT /*PRG #5122*/ CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO FROM TALVO_VEN.CONDICAO_PAGAMENTO CP,",
             "       TALVO_FIN.CONDICAO_SITUACAO S, TALVO_FIN.CLIENTE C",
             " WHERE C.CODIGO_CLIENTE = :CLIENTE AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
             "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO"});
        condicoes.ParamByName("CLIENTE").SetValue(cliente);
        condicoes.Open();
        // With exactly one permitted condition there is nothing to choose. With several, or with
        // none, the field stays empty for the user.
        if (condicoes.RecordCount() == 1) {
            Cab("CODIGO_CONDICAO_PAGAMENTO").SetValue(condicoes.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsVariant());
            Cab("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(condicoes.FieldByName("DESCRICAO").AsVariant());
        }
    }
    if (Cab("ID_ESPECIE_COBRANCA").IsNull()) {
        // One linked payment kind is enough to switch the search and the check in dbEspecieExit
        // from the representative's kinds to the customer's. It is worked out just while the
        // header has no payment kind.
        especie_pagamento_cliente =
            !U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"},
                                    {{"CLIENTE", cliente}})
                 .IsNull();
        Query padrao("Q_EspeciePadrao", "Data_Base");
        padrao.SQL().AddStrings({"SELECT /*PRG #5122*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE C,",
                                 "       TALVO_FIN.ESPECIE_COBRANCA E",
                                 " WHERE C.CODIGO_CLIENTE = :CLIENTE AND C.PADRAO = 1",
                                 "   AND E.ID_ESPECIE_COBRANCA = C.ID_ESPECIE_COBRANCA"});
        padrao.ParamByName("CLIENTE").SetValue(cliente);
        padrao.Open();
        // The default is filled in when a single one is marked; two rows marked as default are
        // ambiguous and leave the field empty.
        if (especie_pagamento_cliente && padrao.RecordCount() == 1) {
            Cab("ID_ESPECIE_COBRANCA").SetValue(padrao.FieldByName("ID_ESPECIE_COBRANCA").AsVariant());
            Cab("DESCRICAO_ESPECIE_COBRANCA").SetValue(padrao.FieldByName("DESCRICAO").AsVariant());
        }
    }
    // The section comes next when the customer has sections, because it brings the price table;
    // otherwise entry goes on with the category.
    DBEdit* proximo = Panel_Secao->Visible && dbSecao->Enabled ? dbSecao : dbCategoria;
    if (proximo->Enabled && proximo->CanFocus())
        proximo->SetFocus();
}

// Applies kCategoriaDoModo to the typed code and reads the description in the same query, so a
// null answer means that the category is not linked in the way the mode demands.
void TF_DevolucaoDigitacaoPedido::dbCategoriaExit()
{
    const Variant categoria = Cab("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant();
    if (Vazio(categoria) || !HeaderAlterado())
        return;
    const Variant descricao = U_TALVO::PrimeiroValor(
        {"SELECT G.DESCRICAO FROM TALVO_VEN.CATEGORIA_PEDIDO G WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
         "   AND " + std::string(kCategoriaDoModo)},
        {{"CATEGORIA", categoria},
         {"MODO", Variant(vFiltroCategoriaVenda)},
         {"AGENTE", Cab("CODIGO_REPRESENTANTE").AsVariant()},
         {"CLIENTE", Cab("CODIGO_CLIENTE").AsVariant()}});
    if (descricao.IsNull()) {
        MessageDlg("Essa Categoria não pertence a este Cliente ou Representante!", MsgDlgType::Warning, mbOK);
        if (dbCategoria->CanFocus())
            dbCategoria->SetFocus();
        platform::db::Abort();
    }
    Cab("DESCRICAO_CATEGORIA").SetValue(descricao);
}

// A typed table must be linked to the representative and, in decentralised use, belong to the
// header's company. The description is filled in after that check.
void TF_DevolucaoDigitacaoPedido::dbTabelaPrecoExit()
{
    const Variant numero = Cab("NUMERO_TABELA").AsVariant();
    if (Vazio(numero) || !HeaderAlterado())
        return;
    const Parametros p{{"NUMERO", numero},
                       {"AGENTE", Cab("CODIGO_REPRESENTANTE").AsVariant()},
                       {"EMPRESA", Cab("CODIGO_EMPRESA").AsVariant()},
                       {"DESCENTRALIZADA", Variant(tabela_preco_descentralizada)}};
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_VEN.TABELA_PRECO T, TALVO_VEN.TABELA_PRECO_REPRESENTANTE R",
                                " WHERE T.NUMERO_TABELA = :NUMERO AND R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                                "   AND R.CODIGO_REPRESENTANTE = :AGENTE",
                                "   AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :EMPRESA)"},
                               p)
            .IsNull())
        Recusa("Essa Tabela de Preço não pertence a este Representante!", MsgDlgType::Error);
    Cab("DESCRICAO_TABELA_PRECO").SetValue(DescricaoTabela(numero));
}

// Checks the condition against the customer's situation, the same link the search uses. An
// unchanged header is checked too, since this method does not ask HeaderAlterado.
void TF_DevolucaoDigitacaoPedido::dbCondicaoExit()
{
    const Variant codigo = Cab("CODIGO_CONDICAO_PAGAMENTO").AsVariant();
    if (Vazio(codigo))
        return;
    const Variant descricao = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #5122*/ CP.DESCRICAO FROM TALVO_VEN.CONDICAO_PAGAMENTO CP, TALVO_FIN.CONDICAO_SITUACAO S, TALVO_FIN.CLIENTE C,",
         "       TALVO_VEN.ENTIDADE E",
         " WHERE CP.CODIGO_CONDICAO_PAGAMENTO = :CODIGO AND E.CODIGO_ENTIDADE = :CLIENTE AND C.ID_ENTIDADE = E.ID_ENTIDADE",
         "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
         "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO"},
        {{"CODIGO", codigo}, {"CLIENTE", Cab("CODIGO_ENTIDADE_CLIENTE").AsVariant()}});
    if (descricao.IsNull())
        Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error);
    Cab("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(descricao);
}

// especie_pagamento_cliente decides whether the kind must be linked to the customer or to the
// representative, and also which refusal is shown. It has to agree with BuscaEspecie, or a kind
// picked from the list could be refused here.
void TF_DevolucaoDigitacaoPedido::dbEspecieExit()
{
    const Variant especie = Cab("ID_ESPECIE_COBRANCA").AsVariant();
    if (Vazio(especie) || !HeaderAlterado())
        return;
    const bool ligada =
        especie_pagamento_cliente
            ? !U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE X, TALVO_FIN.CLIENTE C,",
                                       "       TALVO_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :ENTIDADE",
                                       "   AND C.ID_ENTIDADE = E.ID_ENTIDADE AND X.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
                                       "   AND X.ID_ESPECIE_COBRANCA = :ESPECIE"},
                                      {{"ENTIDADE", Cab("CODIGO_ENTIDADE_CLIENTE").AsVariant()}, {"ESPECIE", especie}})
                   .IsNull()
            : !U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES X, TALVO_FIN.REPRESENTANTE R,",
                                       "       TALVO_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :ENTIDADE",
                                       "   AND R.ID_ENTIDADE = E.ID_ENTIDADE",
                                       "   AND X.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
                                       "   AND X.ID_ESPECIE_COBRANCA = :ESPECIE"},
                                      {{"ENTIDADE", Cab("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()},
                                       {"ESPECIE", especie}})
                   .IsNull();
    if (!ligada)
        Recusa(especie_pagamento_cliente ? "Essa Espécie de Pagamento não é autorizada para este Cliente!"
                                         : "Essa Espécie de Pagamento não é desse Representante!",
               MsgDlgType::Error);
    Cab("DESCRICAO_ESPECIE_COBRANCA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", especie));
}

// Sends the header to the database but does not call CommitUpdates. The callers do that after
// their transaction has committed, so that a failed one does not mark the changes as saved. Call
// it inside a transaction; a header not being edited is left alone.
void TF_DevolucaoDigitacaoPedido::GravaCabecalho()
{
    Query& cabecalho = assistente_.Q_Pedido;
    if (!C_DetailGrid2::EmEdicao(&cabecalho))
        return;
    cabecalho.Post();
    cabecalho.ApplyUpdates();
}

// Saves the header, ties it to the return and copies the returned items, then leaves the first
// item in edit on its quantity. The context must have its returned items set. It can run again
// after a deletion, since both the link and the items are skipped when they already exist.
void TF_DevolucaoDigitacaoPedido::B_AdicionaItensClick()
{
    // Enter in the payment kind gets here without the button, so the state of the button is tested
    // again.
    if (!B_AdicionaItens->Enabled || !B_AdicionaItens->Visible)
        return;
    ExecutaOnExit();
    Query& cabecalho = assistente_.Q_Pedido;
    const bool novo = C_DetailGrid2::EmEdicao(&cabecalho);
    ContextoDevolucao& c = Contexto();
    {
        // Header, link and items go together: if an item fails, no order without its items stays
        // in the database.
        platform::db::Transaction transacao(cabecalho.GetDatabase());
        try {
            if (novo) {
                GravaCabecalho();
                // One link per order and return, however often items are added.
                Executa({"INSERT /*PRG #5122*/ INTO TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO_REFATURADO,",
                         "       ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO)",
                         "SELECT TALVO_VEN.SQ_DEVOLUCAO_PEDIDO_REFATURADO.NEXTVAL, :DEVOLUCAO, :PEDIDO FROM DUAL",
                         " WHERE NOT EXISTS (SELECT 1 FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO",
                         "                    WHERE ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO AND SEQUENCIAL_PEDIDO = :PEDIDO)"},
                        {{"DEVOLUCAO", Variant(c.id_devolucao_pedido)}, {"PEDIDO", Cab("SEQUENCIAL_PEDIDO").AsVariant()}});
            }
            Dataset& itens = *c.itens_devolvidos;
            for (itens.First(); !itens.Eof(); itens.Next()) InsereItemDevolvido(itens);
            transacao.Commit();
        } catch (...) {
            // A posted header is in Browse. Returning it to edit lets the user correct the order
            // and try again; the exception still goes on to the caller.
            if (novo && cabecalho.State() == DatasetState::Browse)
                cabecalho.Edit();
            throw;
        }
    }
    // Placed after the commit, when the header's cached changes can be dropped. The header is then
    // opened for edit again, as the window goes on working on it.
    cabecalho.CommitUpdates();
    cabecalho.Edit();
    AbreItens();
    if (!Q_Item_Pedido.IsEmpty())
        Q_Item_Pedido.Edit();
    DBGrid1->select_column(kColunaQuantidade);
    // Stays off until an item is deleted or a new order begins, the two cases in which copying
    // again has a purpose.
    B_AdicionaItens->Enabled = false;
    B_Composicao->Enabled = true;
}

// Copies one returned row into the order. The insert selects from PRODUTO, so a product missing
// there adds no row.
void TF_DevolucaoDigitacaoPedido::InsereItemDevolvido(Dataset& Item)
{
    const Variant pedido = Cab("SEQUENCIAL_PEDIDO").AsVariant();
    const Variant produto = Item.FieldByName("SEQUENCIAL_PRODUTO").AsVariant();
    // A product already in the order is skipped. This lets the add button bring back a deleted
    // item without doubling the others; it also means that of two returned rows of one product
    // just the first is copied.
    if (!U_TALVO::PrimeiroValor({"SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO",
                                 " WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND SEQUENCIAL_PEDIDO = :PEDIDO"},
                                {{"PRODUTO", produto}, {"PEDIDO", pedido}})
             .IsNull())
        return;
    // The returned dataset may lack some of the columns; a missing one counts as null and raises
    // no error.
    auto campo = [&Item](const char* Nome) {
        const Field* f = Item.FindField(Nome);
        return f ? f->AsVariant() : Variant::Null();
    };
    const std::string tipo = platform::text::VarToStr(campo("TIPO_UNIDADE_MEDIDA"));
    const bool refaturamento = Contexto().operacao_devolucao == 1;
    // For type U the quantity is the number of boxes, for others the returned quantity. Without a
    // billing unit the price starts at 0 and the user has to fill it in, which ExcluiPedidoZerado
    // looks for on closing. The table price is carried over just when the return's operation is 1.
    Executa({kInsereItem},
            {{"ITEM", Variant(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO"))},
             {"PEDIDO", pedido},
             {"PRODUTO", produto},
             {"QUANTIDADE", tipo == "U" ? campo("QUANTIDADE_CAIXAS") : campo("QUANTIDADE")},
             {"VALOR_UNITARIO", campo("UNIDADE_MEDIDA_FATURAMENTO").IsNull() ? Variant(0.0) : campo("VALOR_UNITARIO")},
             {"TIPO", campo("TIPO_UNIDADE_MEDIDA")},
             {"UNIDADE_FATURAMENTO", campo("UNIDADE_MEDIDA_FATURAMENTO")},
             {"VALOR_FATURAMENTO", campo("VALOR_UNITARIO_FATURAMENTO")},
             {"QUANTIDADE_FATURAMENTO", campo("QUANTIDADE_FATURAMENTO")},
             {"VALOR_TABELA", refaturamento ? campo("VALOR_UNITARIO_TABELA") : Variant::Null()}});
}

// Replaces the current item by the components of its product. They start with quantity and price
// 0, for the user to fill in, and take the unit of the returned row the dataset stands on. A
// product without components is refused before anything is written.
void TF_DevolucaoDigitacaoPedido::B_ComposicaoClick()
{
    if (Q_Item_Pedido.IsEmpty() || Q_Item_Pedido.State() == DatasetState::Insert)
        return;
    ExecutaOnExit();
    Query composicao("Q_Composicao", "Data_Base");
    composicao.SQL().AddStrings({"SELECT /*PRG #5122*/ C.SEQUENCIAL_PRODUTO_FILHO, C.QUANTIDADE, P.CODIGO_PRODUTO,",
                                 "       P.PERMITE_CARREGAR_PRODUCAO_DIA FROM TALVO_VEN.COMPOSICAO C, TALVO_VEN.PRODUTO P",
                                 " WHERE C.SEQUENCIAL_PRODUTO = :PRODUTO AND P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO"});
    composicao.ParamByName("PRODUTO").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    composicao.Open();
    if (composicao.IsEmpty())
        Recusa(kSemComposicao, MsgDlgType::Information);
    Dataset* devolvidos = Contexto().itens_devolvidos;
    const Variant tipo = devolvidos && !devolvidos->IsEmpty() ? devolvidos->FieldByName("TIPO_UNIDADE_MEDIDA").AsVariant()
                                                              : Variant::Null();
    Query& cabecalho = assistente_.Q_Pedido;
    {
        // The item goes and its components arrive in one transaction, so a failure between the two
        // does not lose the item.
        platform::db::Transaction transacao(cabecalho.GetDatabase());
        GravaCabecalho();
        // Deleted by statement and not through the grid's dataset, so Q_Item_PedidoAfterDelete
        // does not run and the add button keeps its state.
        Executa({"DELETE /*PRG #5122*/ FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"},
                {{"ITEM", Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}});
        for (composicao.First(); !composicao.Eof(); composicao.Next())
            Executa({"INSERT /*PRG #5122*/ INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,",
                     "       SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA,",
                     "       MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA)",
                     "VALUES (TALVO_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :PEDIDO, :PRODUTO, 0, 0, :TIPO, 'B', :PERMITE)"},
                    {{"PEDIDO", Cab("SEQUENCIAL_PEDIDO").AsVariant()},
                     {"PRODUTO", composicao.FieldByName("SEQUENCIAL_PRODUTO_FILHO").AsVariant()},
                     {"TIPO", tipo},
                     {"PERMITE", composicao.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").AsVariant()}});
        transacao.Commit();
    }
    // Follows the commit for the same reason as in B_AdicionaItensClick: until then the header's
    // changes must stay pending.
    cabecalho.CommitUpdates();
    if (!C_DetailGrid2::EmEdicao(&cabecalho))
        cabecalho.Edit();
    AbreItens();
    if (!Q_Item_Pedido.IsEmpty())
        Q_Item_Pedido.Edit();
    DBGrid1->select_column(kColunaQuantidade);
}

void TF_DevolucaoDigitacaoPedido::B_ExcluiItemClick()
{
    if (Q_Item_Pedido.IsEmpty())
        return;
    // An edit in progress is dropped first. Posting it instead would run the price checks on an
    // item that is about to be removed.
    if (Q_Item_Pedido.State() != DatasetState::Browse)
        Q_Item_Pedido.Cancel();
    C_DetailGrid2::ExcluiRegistroAtual(Q_Item_Pedido, nullptr);
    AbreItens();
}

// However the item is deleted, the delete is written at once and the returned items may be added again.
void TF_DevolucaoDigitacaoPedido::Q_Item_PedidoAfterDelete()
{
    // Cached updates would hold the delete back; applying it here makes the reload that follows
    // see the table without the item.
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
    B_AdicionaItens->Enabled = true;
}

// G, K and P choose KG, N and U choose UN, in either case; other keys change nothing. These are
// the displayed codes, and the stored letters are set before the post.
void TF_DevolucaoDigitacaoPedido::DBGrid1KeyPress(char& Key)
{
    const Column* coluna = DBGrid1->SelectedColumn();
    if (!coluna || coluna->FieldName != "TIPO_UNIDADE_MEDIDA" || Q_Item_Pedido.State() != DatasetState::Edit)
        return;
    const std::string_view quilos = "GKPgkp", unidades = "NUnu";
    if (quilos.find(Key) != std::string_view::npos)
        Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("KG");
    else if (unidades.find(Key) != std::string_view::npos)
        Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("UN");
}

// Brings the date in line with the check box. Without the tick the date is emptied, but just while
// the header can be edited, and the edit is locked so that no date is saved unseen.
void TF_DevolucaoDigitacaoPedido::HabilitaDataEntrega()
{
    const bool marcada = chkDataEntrega->Checked();
    if (!marcada && C_DetailGrid2::EmEdicao(&assistente_.Q_Pedido))
        Cab("DATA_ENTREGA").Clear();
    dbDataEntrega->Enabled = marcada;
    dbDataEntrega->Color = marcada ? clWindow : clMenu;
    if (marcada && dbDataEntrega->CanFocus())
        dbDataEntrega->SetFocus();
}

// With the tick, HabilitaDataEntrega has already moved the focus to the date. Without it, entry
// goes on at the representative in a new order and at the category in an existing one.
void TF_DevolucaoDigitacaoPedido::chkDataEntregaClick()
{
    HabilitaDataEntrega();
    if (chkDataEntrega->Checked())
        return;
    DBEdit* proximo = assistente_.Q_Pedido.State() == DatasetState::Insert ? dbRepresentante : dbCategoria;
    if (proximo->CanFocus())
        proximo->SetFocus();
}

void TF_DevolucaoDigitacaoPedido::DBGrid1ColEnter()
{
    // Puts the row in edit as soon as the user enters a column. An empty grid is left out, because
    // there is no row to edit.
    if (Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() && Q_Item_Pedido.State() == DatasetState::Browse)
        Q_Item_Pedido.Edit();
}

void TF_DevolucaoDigitacaoPedido::DBGrid1ColExit()
{
    const Column* coluna = DBGrid1->SelectedColumn();
    if (!coluna || (coluna->FieldName != "QUANTIDADE" && coluna->FieldName != "VALOR_UNITARIO") ||
        !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    if (Q_Item_Pedido.State() == DatasetState::Browse)
        Q_Item_Pedido.Edit();
    const double quantidade = Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat();
    const double unitario = Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat();
    const double peso = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U"
                            ? Q_Item_Pedido.FieldByName("PESO_BRUTO").AsFloat()
                            : 1.0;
    // Refreshes the total on screen while the row is still unposted. It is not among the columns
    // written back; after the post the reloaded query supplies the database's own figure.
    Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(ArredondaValor(quantidade * peso * unitario));
}

void TF_DevolucaoDigitacaoPedido::DBGrid1TitleClick(Column& Coluna)
{
    // A click on the same title again switches the direction of the sort, which AlternaOrdemGrid
    // looks after.
    C_PesquisaGlobal::AlternaOrdemGrid(DBGrid1, Coluna);
}

// The last gate before an item is written: stored unit, item limit, product in the price table,
// price, and finally the table price to record. Each refusal aborts the post and leaves the row in
// edit. The unit comes first, because ChecaPrecoItem recognises weight items by the stored P and
// not by the displayed KG.
void TF_DevolucaoDigitacaoPedido::Q_Item_PedidoBeforePost()
{
    Field& unidade = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA");
    if (unidade.AsString() == "KG")
        unidade.SetAsString("P");
    else if (unidade.AsString() == "UN")
        unidade.SetAsString("U");
    // Items arrive only through the buttons, which do not count: a post edits one already there.
    if (LimiteItensPedido > 0 &&
        Numero(U_TALVO::PrimeiroValor({"SELECT /*PRG#4189*/ COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                                      {{"PEDIDO", Cab("SEQUENCIAL_PEDIDO").AsVariant()}})) > LimiteItensPedido)
        Recusa(kLimiteItens, MsgDlgType::Warning);
    // The product must have a row in the header's price table. Without a table in the header the
    // comparison is with null, so the item is refused as well.
    if (U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ 1 FROM TALVO_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
                                "   AND SEQUENCIAL_TABELA_PRECO = :TABELA"},
                               {{"PRODUTO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()},
                                {"TABELA", Cab("SEQUENCIAL_TABELA_PRECO").AsVariant()}})
            .IsNull())
        Recusa(kForaDaTabela, MsgDlgType::Error);
    // Read before ChecaPrecoItem overwrites the column, so that a return with operation 1 can put
    // the original table price back.
    const Variant tabela_anterior = Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").AsVariant();
    double preco_minimo = 0;
    if (ValidaTabelaPreco()) {
        // Leaves by Recusa when the price is too low. When it returns, its query is still open,
        // and the minimum is read from there.
        ChecaPrecoItem();
        preco_minimo = Numero(Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO").AsVariant());
    }
    // With this operation the order keeps the table price copied from the returned item; the price
    // check above has still been made.
    if (Contexto().operacao_devolucao == 1) {
        Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").SetValue(tabela_anterior);
        return;
    }
    const std::string composicao = platform::text::VarToStr(
        U_TALVO::PrimeiroValor({"SELECT /*PRG #5122*/ T.COMPOSICAO FROM TALVO_FIN.TIPO_COMISSAO T, TALVO_FIN.REPRESENTANTE R",
                                " WHERE R.CODIGO_REPRESENTANTE = :AGENTE AND T.CODIGO_TIPO_COMISSAO = R.ID_TIPO_COMISSAO"},
                               {{"AGENTE", Cab("CODIGO_REPRESENTANTE").AsVariant()}}));
    // Any other commission type keeps the table price as it stands now, which is the minimum if
    // ChecaPrecoItem ran.
    if (composicao != "O")
        return;
    // For type O the setting chooses the source: with T the database function below works out the
    // table price, otherwise the minimum price is recorded.
    if (platform::text::VarToStr(U_TALVO::LeConfiguracao("VALOR_UNITARIO_TABELA_PRECO")) != "T") {
        Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").SetAsFloat(preco_minimo);
        return;
    }
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA")
        .SetValue(U_TALVO::PrimeiroValor(
            {"SELECT /*PRG #5122*/ TALVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:TABELA, :PRODUTO, :LINHA, :CONDICAO, :CLIENTE,",
             "       :REGIAO) FROM DUAL"},
            {{"TABELA", Cab("SEQUENCIAL_TABELA_PRECO").AsVariant()},
             {"PRODUTO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()},
             {"LINHA", Q_Item_Pedido.FieldByName("SEQUENCIAL_LINHA").AsVariant()},
             {"CONDICAO", Cab("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()},
             {"CLIENTE", Cab("CODIGO_CLIENTE").AsVariant()},
             {"REGIAO", Cab("SEQUENCIAL_REGIAO_VENDA").AsVariant()}}));
}

// Asks the database for the item's prices, lets ChecaPreco judge the entered one and records
// minimum price and negotiated weight in the row. These are set after the check, so a refused
// price leaves them as they were.
void TF_DevolucaoDigitacaoPedido::ChecaPrecoItem()
{
    const Variant tabela = Cab("SEQUENCIAL_TABELA_PRECO").AsVariant();
    // For tables of type CA or CO the price is asked for with the condition set in CONFIG_TALVO
    // instead of the order's. Other types, or an empty setting, give Null here and the header's
    // condition is used.
    const Variant vista = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #5122*/ C.CONDICAO_PAGAMENTO_VISTA FROM TALVO_VEN.TABELA_PRECO T, TALVO.CONFIG_TALVO C",
         " WHERE T.SEQUENCIAL_TABELA_PRECO = :TABELA AND T.TIPO_PRECO IN ('CA', 'CO')"},
        {{"TABELA", tabela}});
    const double quantidade = Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat();
    // Weight items need the stored letter P here, which Q_Item_PedidoBeforePost has set by now.
    // Their quantity is the weight itself; for others it is multiplied by the gross weight, so 10
    // units of 2.5 are priced for a weight of 25.
    const bool peso = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P";
    Query& q = Q_PPL_TABELA_PRECO;
    q.Close();
    const Parametros p{
        {"SEQ_TABELA_PRECO", tabela},
        {"SEQ_PRODUTO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()},
        {"CODIGO_EMPRESA", Cab("CODIGO_EMPRESA").AsVariant()},
        {"CODIGO_CLIENTE", Cab("CODIGO_CLIENTE").AsVariant()},
        {"SEQ_CONDICAO_PAGAMENTO", vista.IsNull() ? Cab("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant() : vista},
        {"DATA", Cab("DATA_EMISSAO").AsVariant()},
        {"SEQUENCIAL_LINHA", Q_Item_Pedido.FieldByName("SEQUENCIAL_LINHA").AsVariant()},
        {"SEQUENCIAL_REGIAO_VENDA", Cab("SEQUENCIAL_REGIAO_VENDA").AsVariant()},
        {"CODIGO_REPRESENTANTE", Cab("CODIGO_REPRESENTANTE").AsVariant()},
        {"SEQ_ESPECIE_COBRANCA", Cab("ID_ESPECIE_COBRANCA").AsVariant()},
        {"ID_SECAO_COMERCIAL", Cab("ID_SECAO_COMERCIAL").AsVariant()},
        {"PESO", Variant(peso ? quantidade : quantidade * Q_Item_Pedido.FieldByName("PESO_BRUTO").AsFloat())}};
    for (const auto& [nome, valor] : p) q.ParamByName(nome).SetValue(valor);
    q.Open();
    // No row at all reads as prices of 0. ChecaPreco then sees no base table and a minimum of 0,
    // and lets a price of 0 or more pass.
    auto valor = [&q](const char* Campo) { return q.IsEmpty() ? 0.0 : Numero(q.FieldByName(Campo).AsVariant()); };
    PrecoTabela preco;
    preco.preco_minimo = valor("PRECO_MINIMO");
    preco.preco_base = valor("PRECO_BASE");
    preco.preco_liberado = valor("PRECO_LIBERADO");
    preco.preco_promocao = valor("PRECO_PROMOCAO");
    preco.tabela_preco_base = valor("TABELA_PRECO_BASE");
    preco.peso_minimo_negociado = valor("PESO_MINIMO_NEGOCIADO");
    // Set just when a row came back without a base product. ChecaPreco looks at it after it has
    // found a base table, so for tables without one it has no effect.
    preco.sem_produto_base = !q.IsEmpty() && q.FieldByName("SEQUENCIAL_PRODUTO_BASE").IsNull();
    preco.numero_tabela_base = q.IsEmpty() ? "" : q.FieldByName("NUMERO_TABELA_BASE").AsString();
    const std::string aviso = ChecaPreco(preco, Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat(),
                                         Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString());
    if (!aviso.empty())
        Recusa(aviso, MsgDlgType::Warning);
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO_TABELA").SetAsFloat(preco.preco_minimo);
    Q_Item_Pedido.FieldByName("PESO_MINIMO_NEGOCIADO").SetAsFloat(preco.peso_minimo_negociado);
    Q_Item_Pedido.FieldByName("VALOR_UNITARIO_MINIMO").SetAsFloat(preco.preco_minimo);
}

// Writes the posted item and reads the order again for fresh totals. The new read starts at the
// first row, so the item's key is taken before it and used to return to the item, which is then
// opened for edit on its quantity.
void TF_DevolucaoDigitacaoPedido::Q_Item_PedidoAfterPost()
{
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
    const Variant item = Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    AbreItens();
    Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", item);
    DBGrid1->select_column(kColunaQuantidade);
    Q_Item_Pedido.Edit();
}

// Finishes the current order before the base starts another one: the item in edit is posted, which
// can still refuse its price and stop here. The buttons then return to the state of an order
// without items.
void TF_DevolucaoDigitacaoPedido::B_NovoClick(Component* Sender)
{
    ExecutaOnExit();
    if (Q_Item_Pedido.State() == DatasetState::Edit)
        Q_Item_Pedido.Post();
    if (!C_DetailGrid2::EmEdicao(&assistente_.Q_Pedido))
        assistente_.Q_Pedido.Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    B_AdicionaItens->Enabled = true;
    B_Composicao->Enabled = false;
}

// Posts the item being edited, marks the order as confirmed and lets the base save. The mark comes
// after the post, so an item that is refused does not count as a confirmation; FormClose reads the
// mark later.
void TF_DevolucaoDigitacaoPedido::B_GravaClick(Component* Sender)
{
    ExecutaOnExit();
    if (Q_Item_Pedido.State() == DatasetState::Edit)
        Q_Item_Pedido.Post();
    efetivado = true;
    if (!C_DetailGrid2::EmEdicao(&assistente_.Q_Pedido))
        assistente_.Q_Pedido.Edit();
    TF_DetailGrid2::B_GravaClick(Sender);
}

bool TF_DevolucaoDigitacaoPedido::ExcluiPedidoVazio()
{
    // Only the order this run created, never one opened to be read.
    const double pedido = assistente_.pedido;
    // An order with items, or a header other than the one the wizard created, is left alone. A
    // zero number means that no order was created in this run.
    if (pedido == 0 || Cab("SEQUENCIAL_PEDIDO").AsFloat() != pedido || !Q_Item_Pedido.IsEmpty())
        return false;
    // The link to the return goes before the order it refers to. Both deletes travel in one block,
    // so the database receives them as a single call.
    Executa({"BEGIN /*PRG #5122*/",
             "  DELETE FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO",
             "   WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO;",
             "  DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;", "END;"},
            {{"PEDIDO", Variant(pedido)}, {"DEVOLUCAO", Variant(Contexto().id_devolucao_pedido)}});
    return true;
}

// Finds out whether an item is still without a price, as copied items without a billing unit and
// inserted components are at first. One is enough, and then the whole order goes if the user
// agrees. An order without items is not touched here; ExcluiPedidoVazio deals with it.
bool TF_DevolucaoDigitacaoPedido::ExcluiPedidoZerado()
{
    const double pedido = assistente_.pedido;
    if (pedido == 0 || Cab("SEQUENCIAL_PEDIDO").AsFloat() != pedido)
        return false;
    bool zerado = false;
    for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof() && !zerado; Q_Item_Pedido.Next())
        zerado = Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat() <= 0;
    if (!zerado)
        return false;
    // Answering no aborts, which FormClose turns into a window that stays open, so the user can
    // enter the missing price.
    if (MessageDlg(kValorZerado, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    Executa({"BEGIN /*PRG #5122*/",
             "  DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;",
             "  DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;", "END;"},
            {{"PEDIDO", Variant(pedido)}});
    return true;
}

// Creates one ROMANEIO row from the header, the unbound memo and the transport data of the return,
// and attaches the orders to it. The number is fetched beforehand because insert and update both
// need it, and the transaction keeps a row from being left without its orders.
void TF_DevolucaoDigitacaoPedido::GravaRomaneio()
{
    const ContextoDevolucao& c = Contexto();
    const double romaneio = U_TALVO::ProximaSequencia("Talvo_Ven.SQ_Romaneio");
    platform::db::Transaction transacao(assistente_.Q_Pedido.GetDatabase());
    Executa({"INSERT /*PRG #5122*/ INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA,",
             "       SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, OBSERVACOES, PLACA_VEICULO, NUMERO_LACRE,",
             "       SEQUENCIAL_TRANSPORTADORA, LIBERADO)",
             "VALUES (:ROMANEIO, :EMPRESA, SYSDATE, :SAIDA, :REGIAO, :USUARIO, :OBSERVACOES, :PLACA, :LACRE,",
             "       :TRANSPORTADORA, 1)"},
            {{"ROMANEIO", Variant(romaneio)},
             {"EMPRESA", Cab("CODIGO_EMPRESA").AsVariant()},
             {"SAIDA", Cab("DATA_EMISSAO").AsVariant()},
             {"REGIAO", Cab("SEQUENCIAL_REGIAO_VENDA").AsVariant()},
             {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
             {"OBSERVACOES", Variant(MemoRomaneio->Text())},
             {"PLACA", Variant(c.placa_veiculo)},
             {"LACRE", Variant(c.numero_lacre)},
             {"TRANSPORTADORA", Variant(c.sequencial_transportadora)}});
    // The orders are those listed in CLAUSULA_IN under key 0, not just the one in this window, so
    // the list must be filled before this runs.
    Executa({"UPDATE /*PRG #5122*/ TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :ROMANEIO",
             " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"},
            {{"ROMANEIO", Variant(romaneio)}});
    transacao.Commit();
}

// The header's customer, company and order.
void TF_DevolucaoDigitacaoPedido::AbreCreditoCliente()
{
    // The controls are switched off while the query closes and reopens, so the credit box does not
    // flicker through an empty state.
    Q_Credito_Cliente.DisableControls();
    Q_Credito_Cliente.Close();
    Q_Credito_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(Cab("CODIGO_CLIENTE").AsVariant());
    Q_Credito_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(Cab("CODIGO_EMPRESA").AsVariant());
    Q_Credito_Cliente.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Cab("SEQUENCIAL_PEDIDO").AsVariant());
    Q_Credito_Cliente.Open();
    Q_Credito_Cliente.EnableControls();
}

void TF_DevolucaoDigitacaoPedido::B_DevolucaoClick()
{
    U_AprovacaoTituloPagarDetalhe::AbreDetalhesHistorico(this, Cab("SEQUENCIAL_PEDIDO").AsFloat());
}

// The base decides first whether the window may close at all. Then an empty order is removed or,
// failing that, one with an unpriced item is offered for removal; the ROMANEIO row is written last
// and just for a confirmed order.
void TF_DevolucaoDigitacaoPedido::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == CloseAction::None)
        return;
    try {
        if (!ExcluiPedidoVazio())
            ExcluiPedidoZerado();
    } catch (const platform::db::EAbort&) {
        // Catches the abort raised when the user declines the removal, and cancels the closing.
        // Other errors are not caught here.
        Action = CloseAction::None;
        return;
    }
    if (efetivado)
        GravaRomaneio();
}

namespace {

// The wizard's new-order step enters the order here; the order stays only when it was kept.
const bool instalado = [] {
    // Runs during static initialisation, before main, and hands the wizard a function to call. The
    // wizard thus opens this window without its unit having to include this one.
    U_DevolucaoMercadoriaAssistente::AbreDigitacaoPedidoDevolucao = [](Component* Dono, Query& Q_Pedido) {
        auto* assistente = dynamic_cast<TF_DevolucaoMercadoriaAssistente*>(Dono);
        if (!assistente)
            throw std::logic_error("O pedido de devolução é aberto pelo assistente de devolução.");
        // Owned here for the length of the call, so the form is destroyed on leaving the function,
        // also when an exception passes through.
        const Owned<TF_DevolucaoDigitacaoPedido> digitacao(Create<TF_DevolucaoDigitacaoPedido>(Dono, *assistente));
        digitacao->NovoRegistro(Q_Pedido);
        // Asks the table and does not trust the number in memory, because closing the window may
        // have deleted the order. The answer is 0 when no such order is stored.
        const Variant gravado = U_TALVO::PrimeiroValor(
            {"SELECT /*PRG #5122*/ SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
            {{"PEDIDO", Variant(assistente->pedido)}});
        return gravado.IsNull() ? 0.0 : gravado.AsFloat();
    };
    return true;
}();

}
