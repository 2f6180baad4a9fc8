/*
 * Splits the products of an order among customers, each share being a header with customer and
 * payment condition plus its items. The free functions build the SQL that works out what is still
 * left to share. FormShow loads the manifest's orders, and leaving the three edits resolves
 * customer, condition and share number. The add, change and delete buttons save the header through
 * Grava, pass the item query to F_Detalhe, then reload and require that the share has items. The
 * edits hold what is shown, while sequencial_distribuicao holds the key that new items are linked
 * to.
 */
#include "billing/U_DistribuicaoZidovuve.h"

#include "billing/U_DistribuicaoZidovuveDetalhe.h"
#include "billing/U_Faturamento.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using platform::text::VarToStr;

namespace U_DistribuicaoZidovuve {

// Builds a condition that holds unless the customer's newest history row has type 'B'. Newest
// means the latest DATA and, within it, the highest ID: a 'B' with ID 5 followed on the same DATA
// by an 'L' with ID 6 passes. A customer without history counts as 'L' and passes. CodigoCliente
// is pasted into the text three times as an SQL expression, such as a column name.
std::string ClienteNaoBloqueado(const std::string& CodigoCliente)
{
    return "NVL((SELECT H.TIPO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
           " WHERE H.CODIGO_CLIENTE = " + CodigoCliente +
           " AND H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO)"
           " FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 WHERE H2.CODIGO_CLIENTE = " + CodigoCliente +
           " AND H2.DATA = (SELECT MAX(H3.DATA) FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H3"
           " WHERE H3.CODIGO_CLIENTE = " + CodigoCliente + "))), 'L') <> 'B'";
}

namespace {

// Plain items by product and unit value, parts of composed items by part and unit value,
// summed per product; quantidade is the plain items' column.
std::vector<std::string> SomaPorProduto(const std::string& quantidade)
{
    // The NOT EXISTS keeps a composed item out of the first half, so that it counts through its
    // parts only: 2 of a product holding 3 of a part give 6 of that part. The outer level folds
    // unit values together, so 10 at 5.00 and 4 at 6.00 become one row of 14 at 6.00. UNION ALL
    // matters, since UNION would drop one of two equal rows and its quantity with it.
    return {
        "SELECT Y.SEQUENCIAL_PRODUTO, SUM(Y.QUANTIDADE) QUANTIDADE, MAX(Y.VALOR_UNITARIO) VALOR_UNITARIO FROM (",
        "SELECT PR.SEQUENCIAL_PRODUTO, I.VALOR_UNITARIO VALOR_UNITARIO, SUM(I." + quantidade + ") QUANTIDADE",
        "  FROM TALVO_VEN.ITEM_PEDIDO I",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO CO WHERE CO.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO)",
        " GROUP BY PR.SEQUENCIAL_PRODUTO, I.VALOR_UNITARIO",
        "UNION ALL",
        "SELECT CO.SEQUENCIAL_PRODUTO_FILHO, I.VALOR_UNITARIO, SUM(I.QUANTIDADE * CO.QUANTIDADE)",
        "  FROM TALVO_VEN.ITEM_PEDIDO I",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
        "  JOIN TALVO_VEN.COMPOSICAO CO ON CO.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO",
        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        " GROUP BY CO.SEQUENCIAL_PRODUTO_FILHO, I.VALOR_UNITARIO",
        ") Y GROUP BY Y.SEQUENCIAL_PRODUTO",
    };
}

// Takes from each product's ordered amount what all shares of the order already hold: 14 ordered
// with shares of 5 and 4 leave 5. filtro is placed right after the joins, so it must begin with
// WHERE and may use the aliases X and PR.
std::vector<std::string> Restante(const std::string& quantidade, const std::string& filtro)
{
    // NVL is needed for products not shared yet, whose null sum would make the difference null and
    // drop the row. The outer SELECT exists so that WHERE can test the computed QUANTIDADE;
    // testing for <> 0 rather than > 0 keeps a product shared beyond its amount in the result as a
    // negative row.
    std::vector<std::string> sql = {
        "SELECT Z.* FROM (",
        "SELECT X.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_BRUTO PESO,",
        "       X.VALOR_UNITARIO, X.QUANTIDADE - NVL((SELECT SUM(DI.QUANTIDADE)",
        "          FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI",
        "          JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D ON D.ID_DISTRIBUICAO_ZIDOVUVE = DI.ID_DISTRIBUICAO_ZIDOVUVE",
        "         WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        "           AND DI.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO), 0) QUANTIDADE",
        "  FROM (",
    };
    for (auto& linha : SomaPorProduto(quantidade))
        sql.push_back(std::move(linha));
    sql.push_back(") X JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO");
    sql.push_back(filtro);
    sql.push_back(") Z WHERE Z.QUANTIDADE <> 0 ORDER BY Z.CODIGO_PRODUTO");
    return sql;
}

}

std::vector<std::string> SQL_ADistribuir() { return Restante("QUANTIDADE_FATURAR", " WHERE 1 = 1"); }

// The parts of composed items count item by item here too, as in the list: the sum of the items times the
// sum of the parts would count a part once per other item.
std::vector<std::string> SQL_Disponivel()
{
    // Besides the order, a query with this text needs CODIGO_PRODUTO set; a product with nothing
    // left gives no row at all, not a row with 0.
    return Restante("QUANTIDADE", " WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
}

// An amount left that comes from Restante has the edited item's own saved quantity taken off
// already, so that quantity is added back: with 5 left and 4 in the item, up to 9 is allowed. For
// a new item the earlier quantity is 0.
double QuantidadePermitida(double Disponivel, double QuantidadeAnterior) { return Disponivel + QuantidadeAnterior; }

// Puts a backslash before the LIKE wildcards and before the backslash itself, so the text matches
// literally: 50%_A becomes 50\%\_A. Oracle has no default escape character, so the LIKE that takes
// the result has to name the backslash in an ESCAPE clause.
std::string PadraoLiteral(const std::string& Texto)
{
    std::string padrao;
    for (char c : Texto) {
        if (c == '%' || c == '_' || c == '\\')
            padrao += '\\';
        padrao += c;
    }
    return padrao;
}

// Blank text counts as 0, which Cliente and Distribuicao rely on as their value for nothing
// entered: "  " gives 0 and " 42 " gives 42. Other text is left to StrToInt.
int Inteiro(const std::string& Texto)
{
    const std::string limpo = platform::text::Trim(Texto);
    return limpo.empty() ? 0 : platform::text::StrToInt(limpo);
}

std::string MensagemSemItens(double Distribuicao)
{
    return "A distribuição de código " + platform::text::FloatToStr(Distribuicao) + " não possue itens. Verifique.";
}

std::string PerguntaDesfazer(double Distribuicao)
{
    return "Deseja desfazer a Distribuição " + platform::text::FloatToStr(Distribuicao) + " ?";
}

Form* Cria(Component* AOwner) { return Create<TF_DistribuicaoZidovuve>(AOwner); }

void Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

// Prefers the owner when it is itself the billing form and otherwise takes the global one; a null
// Dono simply falls through to the global. It throws unless the manifest query is open and has a
// row, so callers can read Q_Romaneio without testing it again.
TF_Faturamento& Console(Component* Dono)
{
    auto* console = dynamic_cast<TF_Faturamento*>(Dono);
    if (!console)
        console = F_Faturamento.get();
    if (!console || !console->Q_Romaneio.Active() || console->Q_Romaneio.IsEmpty())
        throw std::runtime_error("Esta janela trabalha sobre o romaneio atual do Faturamento de Saída.");
    return *console;
}

namespace {
// The lambda runs while the program's static objects are initialised and puts Cria into the
// creation hook; the bool only gives that initialisation something to store.
const bool instalado = [] {
    CriaDistribuicaoZidovuve = Cria;
    return true;
}();
}

}

using namespace U_DistribuicaoZidovuve;

// Delegates to the overload below first, so the queries and controls already exist when the detail
// form receives a reference to this one.
TF_DistribuicaoZidovuve::TF_DistribuicaoZidovuve(Component* AOwner, std::string AName)
    : TF_DistribuicaoZidovuve(AOwner, std::move(AName), false)
{
    F_Detalhe = Create<TF_DistribuicaoZidovuveDetalhe>(this, *this);
}

// The unnamed bool only selects this overload, which builds the form without creating F_Detalhe.
// The item buttons call F_Detalhe, so an object built directly through here needs it set before
// they are used.
TF_DistribuicaoZidovuve::TF_DistribuicaoZidovuve(Component* AOwner, std::string AName, bool)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Distribuição";
    ConstroiConsultas();
    ConstroiControles();
}

TF_DistribuicaoZidovuve::~TF_DistribuicaoZidovuve() { DestroyComponents(); }

// Sets the SQL and the update statements of the form's queries. Header and item edits are cached,
// and these statements name the columns that reach the tables, so a new editable column has to be
// added to the SELECT, the UPDATE and the INSERT alike.
void TF_DistribuicaoZidovuve::ConstroiConsultas()
{
    Q_Pedido.SQL().SetStrings({"SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE,",
                               "       P.CODIGO_REPRESENTANTE || ' - ' || R.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,",
                               "       C.CODIGO_CONDICAO_PAGAMENTO, C.DESCRICAO",
                               "  FROM TALVO_VEN.PEDIDO P",
                               "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
                               "  JOIN TALVO_VEN.CONDICAO_PAGAMENTO C ON C.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
                               " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                               " ORDER BY P.SEQUENCIAL_PEDIDO"});
    Q_Produto.SQL().SetStrings(SQL_ADistribuir());
    // Order and customer are part of the filter as well as the key, so a share number belonging to
    // another order or customer opens empty, which Grava tests for.
    Q_Distribuicao.SQL().SetStrings({"SELECT D.* FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D",
                                     " WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                                     "   AND D.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                                     "   AND D.ID_DISTRIBUICAO_ZIDOVUVE = :ID_DISTRIBUICAO_ZIDOVUVE"});
    Q_Distribuicao.SetCachedUpdates(true);
    Q_Distribuicao.UpdateObject = &Upd_Distribuicao;
    Upd_Distribuicao.ModifySQL.Add("UPDATE TALVO_VEN.DISTRIBUICAO_ZIDOVUVE SET CODIGO_CLIENTE = :CODIGO_CLIENTE,");
    Upd_Distribuicao.ModifySQL.Add(" SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
    Upd_Distribuicao.ModifySQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE = :OLD_ID_DISTRIBUICAO_ZIDOVUVE");
    Upd_Distribuicao.InsertSQL.Add("INSERT INTO TALVO_VEN.DISTRIBUICAO_ZIDOVUVE (ID_DISTRIBUICAO_ZIDOVUVE, CODIGO_CLIENTE,");
    Upd_Distribuicao.InsertSQL.Add(" SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO)");
    Upd_Distribuicao.InsertSQL.Add(" VALUES (:ID_DISTRIBUICAO_ZIDOVUVE, :CODIGO_CLIENTE, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_CONDICAO_PAGAMENTO)");
    Upd_Distribuicao.DeleteSQL.Add("DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE");
    Upd_Distribuicao.DeleteSQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE = :OLD_ID_DISTRIBUICAO_ZIDOVUVE");

    // The LEFT JOIN keeps an item in the list even when its product row is not found; its code,
    // description and unit are then null.
    Q_ItemDistribuicao.SQL().SetStrings(
        {"SELECT DI.ID_DISTRIBUICAO_ZIDOVUVE_ITEM, DI.ID_DISTRIBUICAO_ZIDOVUVE, DI.SEQUENCIAL_PRODUTO,",
         "       DI.QUANTIDADE, DI.VALOR_UNITARIO, DI.PESO_ZIDOVUVE,",
         "       PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA",
         "  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI",
         "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = DI.SEQUENCIAL_PRODUTO",
         " WHERE DI.ID_DISTRIBUICAO_ZIDOVUVE = :ID_DISTRIBUICAO_ZIDOVUVE",
         " ORDER BY PR.CODIGO_PRODUTO"});
    Q_ItemDistribuicao.SetCachedUpdates(true);
    Q_ItemDistribuicao.UpdateObject = &Upd_ItemDistribuicao;
    // The statements touch the item table only; code, description and unit in the list come from
    // the product join and are not written.
    Upd_ItemDistribuicao.ModifySQL.Add("UPDATE TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,");
    Upd_ItemDistribuicao.ModifySQL.Add(" QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO");
    Upd_ItemDistribuicao.ModifySQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE_ITEM = :OLD_ID_DISTRIBUICAO_ZIDOVUVE_ITEM");
    Upd_ItemDistribuicao.InsertSQL.Add("INSERT INTO TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM (ID_DISTRIBUICAO_ZIDOVUVE_ITEM,");
    Upd_ItemDistribuicao.InsertSQL.Add(" ID_DISTRIBUICAO_ZIDOVUVE, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO)");
    Upd_ItemDistribuicao.InsertSQL.Add(" VALUES (:ID_DISTRIBUICAO_ZIDOVUVE_ITEM, :ID_DISTRIBUICAO_ZIDOVUVE, :SEQUENCIAL_PRODUTO,");
    Upd_ItemDistribuicao.InsertSQL.Add(" :QUANTIDADE, :VALOR_UNITARIO)");
    Upd_ItemDistribuicao.DeleteSQL.Add("DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM");
    Upd_ItemDistribuicao.DeleteSQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE_ITEM = :OLD_ID_DISTRIBUICAO_ZIDOVUVE_ITEM");
    Upd_ItemDistribuicao.DeleteSQL.Add("   AND ID_DISTRIBUICAO_ZIDOVUVE = :OLD_ID_DISTRIBUICAO_ZIDOVUVE");
    Q_ItemDistribuicao.OnNewRecord = [this](Dataset& d) { Q_ItemDistribuicaoNewRecord(d); };
    Q_ItemDistribuicao.BeforePost = [this](Dataset& d) { Q_ItemDistribuicaoBeforePost(d); };
}

void TF_DistribuicaoZidovuve::ConstroiControles()
{
    Width = 760;
    Height = 560;
    b_desfaz = CriaBotaoBarra(*this, ToolBar1, "b_desfaz", "&Desfazer Distribuição", "Desfazer Distribuição", 150);

    auto* cabecalho = new Panel(this, "Panel_Cabecalho", this);
    cabecalho->Align = AlignMode::Top;
    // The height has to hold the 40 of the order grid and three field rows at 46, 70 and 94; the
    // last edit ends at 94 + 21 = 115.
    cabecalho->Height = 122;
    DBGrid_Pedido = new DBGrid(this, "DBGrid_Pedido", cabecalho);
    DBGrid_Pedido->Align = AlignMode::Top;
    DBGrid_Pedido->Height = 40;
    DBGrid_Pedido->SetDataSource(&DS_Pedido);
    DBGrid_Pedido->Columns = {{"NUMERO_PEDIDO", "Pedido", 80},
                              {"NOME_FANTASIA_REPRESENTANTE", "Agente", 280},
                              {"DESCRICAO", "Cond. Pagamento", 200}};
    DBGrid_Pedido->ReadOnly = true;

    // Creates one row of label, edit, search button and description label. The controls come in as
    // references to pointers, so the calls below fill the form's own members. Labels sit 3 lower
    // than the edit to line up with its text: a row at 46 puts them at 49.
    auto campo = [&](Label*& rotulo, const char* nomeRotulo, const char* legenda, Edit*& edit, const char* nomeEdit,
                     SpeedButton*& botao, const char* nomeBotao, Label*& descricao, const char* nomeDescricao, int top) {
        rotulo = new Label(this, nomeRotulo, cabecalho);
        rotulo->Caption = legenda;
        Posiciona(rotulo, 8, top + 3, 100, 13);
        edit = new Edit(this, nomeEdit, cabecalho);
        Posiciona(edit, 110, top, 80, 21);
        edit->TabStop = true;
        botao = new SpeedButton(this, nomeBotao, cabecalho);
        Posiciona(botao, 192, top, 23, 21);
        botao->Caption = "...";
        botao->Hint = "Pesquisar [F3]";
        descricao = new Label(this, nomeDescricao, cabecalho);
        Posiciona(descricao, 220, top + 3, 300, 13);
    };
    campo(Label1, "Label1", "Cliente", Edit_Cliente, "Edit_Cliente", b_cliente, "b_cliente", Label_Cliente,
          "Label_Cliente", 46);
    campo(Label2, "Label2", "Cond. Pagamento", Edit_Condicao, "Edit_Condicao", b_Condicao, "b_Condicao",
          Label_Condicao, "Label_Condicao", 70);
    campo(Label3, "Label3", "Distribuição", Edit_Distribuicao, "Edit_Distribuicao", b_distribuicao,
          "b_distribuicao", Label_Distribuicao, "Label_Distribuicao", 94);
    Edit_Cliente->TabOrder = 0;
    Edit_Condicao->TabOrder = 1;
    Edit_Distribuicao->TabOrder = 2;
    b_executa = new Button(this, "b_executa", cabecalho);
    b_executa->Caption = "Atualizar";
    b_executa->Hint = "Atualizar [F9]";
    Posiciona(b_executa, 600, 46, 90, 25);

    auto* aDistribuir = new GroupBox(this, "GroupBox_Produto", this);
    aDistribuir->Caption = "A Distribuir";
    aDistribuir->Align = AlignMode::Top;
    aDistribuir->Height = 180;
    DBGrid_Produto = new DBGrid(this, "DBGrid_Produto", aDistribuir);
    DBGrid_Produto->Align = AlignMode::Client;
    DBGrid_Produto->SetDataSource(&DS_Produto);
    DBGrid_Produto->ReadOnly = true;
    DBGrid_Produto->Columns = {{"CODIGO_PRODUTO", "Código", 60},       {"DESCRICAO", "Produto", 260},
                               {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50}, {"QUANTIDADE", "Quantidade", 80},
                               {"VALOR_UNITARIO", "Vlr Unit", 80},       {"PESO", "Peso Médio", 80}};

    auto* distribuicao = new GroupBox(this, "GroupBox_Item", this);
    distribuicao->Caption = "Distribuição";
    distribuicao->Align = AlignMode::Client;
    DBGrid_Item = new DBGrid(this, "DBGrid_Item", distribuicao);
    DBGrid_Item->Align = AlignMode::Client;
    DBGrid_Item->SetDataSource(&DS_ItemDistribuicao);
    DBGrid_Item->ReadOnly = true;
    DBGrid_Item->Columns = {{"CODIGO_PRODUTO", "Código", 60},
                            {"DESCRICAO", "Produto", 260},
                            {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50},
                            {"QUANTIDADE", "Quantidade", 80},
                            {"VALOR_UNITARIO", "Vlr Unit.", 80}};
    auto* botoes = new Panel(this, "Panel_Botoes", distribuicao);
    botoes->Align = AlignMode::Right;
    botoes->Width = 100;
    auto botao = [&](const char* nome, const char* legenda, int top) {
        auto* b = new Button(this, nome, botoes);
        b->Caption = legenda;
        Posiciona(b, 5, top, 90, 25);
        return b;
    };
    b_adiciona = botao("b_adiciona", "&Adiciona", 8);
    b_modifica = botao("b_modifica", "&Modifica", 40);
    b_exclui = botao("b_exclui", "&Exclui", 72);

    // Runs at each open, so after every Atualiza the add button is available only while the list
    // still has rows.
    Q_Produto.AfterOpen = [this](Dataset& d) {
        b_adiciona->Enabled = !d.IsEmpty();
        d.FieldByName("QUANTIDADE").DisplayFormat = ",0.000";
        d.FieldByName("PESO").DisplayFormat = ",0.000";
        d.FieldByName("VALOR_UNITARIO").DisplayFormat = "###,##0.00";
    };
    Q_ItemDistribuicao.AfterOpen = [](Dataset& d) {
        d.FieldByName("QUANTIDADE").DisplayFormat = ",0.000";
        d.FieldByName("VALOR_UNITARIO").DisplayFormat = "###,##0.00";
    };

    Edit_Cliente->OnExit = [this](Component* s) { Edit_ClienteExit(s); };
    Edit_Condicao->OnExit = [this](Component* s) { Edit_CondicaoExit(s); };
    Edit_Distribuicao->OnExit = [this](Component* s) { Edit_DistribuicaoExit(s); };
    Edit_Distribuicao->OnKeyDown = [this](Component* s, int& k, ShiftState sh) { Edit_DistribuicaoKeyDown(s, k, sh); };
    // The returned handler keeps its own copy of the button pointer, because the parameter is gone
    // by the time a key is pressed. The button has to exist before f3 is called, which the campo
    // calls above ensure. Edit_Distribuicao has a handler of its own since it also reacts to
    // Enter.
    auto f3 = [](SpeedButton* alvo) {
        return [alvo](Component*, int& Key, ShiftState) {
            if (Key == VK_F3)
                alvo->Click();
        };
    };
    Edit_Cliente->OnKeyDown = f3(b_cliente);
    Edit_Condicao->OnKeyDown = f3(b_Condicao);
    b_cliente->OnClick = [this](Component* s) { b_clienteClick(s); };
    b_Condicao->OnClick = [this](Component* s) { b_CondicaoClick(s); };
    b_distribuicao->OnClick = [this](Component* s) { b_distribuicaoClick(s); };
    b_executa->OnClick = [this](Component* s) { b_executaClick(s); };
    b_adiciona->OnClick = [this](Component* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](Component* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](Component* s) { b_excluiClick(s); };
    b_desfaz->OnClick = [this](Component* s) { b_desfazClick(s); };
    DBGrid_Item->OnDblClick = [this](Component*) { b_modifica->Click(); };
    OnKeyDown = [this](Component* s, int& k, ShiftState sh) { FormKeyDown(s, k, sh); };
    OnClose = [this](Component* s, CloseAction& a) { FormClose(s, a); };
}

// The order is whichever row is current in Q_Pedido, so moving in the order grid changes the order
// that later queries and saves work on.
double TF_DistribuicaoZidovuve::Pedido() const { return Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(); }

// Reads the edit at each call, so code that sets its text changes the customer used from then on.
int TF_DistribuicaoZidovuve::Cliente() const { return Inteiro(Edit_Cliente->Text()); }

// Reads the edit rather than sequencial_distribuicao; the two differ between the insert of a new
// share in Grava and the point where b_adicionaClick shows its number.
int TF_DistribuicaoZidovuve::Distribuicao() const { return Inteiro(Edit_Distribuicao->Text()); }

double TF_DistribuicaoZidovuve::DistribuicaoAtual() const { return Distribuicao(); }

// Falls back to the customer edit when the share edit cannot take the focus at that moment.
void TF_DistribuicaoZidovuve::FocaDistribuicao()
{
    if (Edit_Distribuicao->CanFocus())
        Edit_Distribuicao->SetFocus();
    else
        Edit_Cliente->SetFocus();
}

// Q_Pedido has to be open before AbreDistribuicao, which reads the order key from it. The products
// left to share are not loaded here; they come once a customer is entered or the refresh button is
// pressed.
void TF_DistribuicaoZidovuve::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    Label_Cliente->Caption.clear();
    Label_Condicao->Caption.clear();
    b_desfaz->Enabled = false;
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Console().Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
    Q_Pedido.Open();
    AbreDistribuicao(0);
    Edit_Cliente->SetFocus();
}

// Opening with 0, the form's value for no share, gives an empty header set, which Grava uses to
// append a new one.
void TF_DistribuicaoZidovuve::AbreDistribuicao(double Id)
{
    Q_Distribuicao.Close();
    Q_Distribuicao.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    Q_Distribuicao.ParamByName("CODIGO_CLIENTE").SetAsFloat(Cliente());
    Q_Distribuicao.ParamByName("ID_DISTRIBUICAO_ZIDOVUVE").SetAsFloat(Id);
    Q_Distribuicao.Open();
}

// The parameter set here also serves as a record of which share the list shows:
// Edit_DistribuicaoExit and Edit_DistribuicaoKeyDown compare it with the number entered to avoid a
// needless reload.
void TF_DistribuicaoZidovuve::AbreItens(double Id)
{
    Q_ItemDistribuicao.Close();
    Q_ItemDistribuicao.ParamByName("ID_DISTRIBUICAO_ZIDOVUVE").SetAsFloat(Id);
    Q_ItemDistribuicao.Open();
}

// The amounts left are computed by the database, so the query has to be reopened after items are
// saved or deleted for the list to follow.
void TF_DistribuicaoZidovuve::Atualiza()
{
    Q_Produto.Close();
    Q_Produto.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    Q_Produto.Open();
}

// Turns the code the user types into the key by which the other tables refer to the condition. An
// unknown code gives Null, which callers have to test.
Variant TF_DistribuicaoZidovuve::ChaveCondicao(const std::string& Codigo) const
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TALVO_VEN.CONDICAO_PAGAMENTO");
    q.SQL().Add(" WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO");
    q.ParamByName("CODIGO").SetAsString(Codigo);
    q.Open();
    return q.IsEmpty() ? Variant::Null() : q.Fields()[0].AsVariant();
}

// A condition is allowed when CONDICAO_SITUACAO pairs it with the customer's situation. A null
// condition equals nothing in SQL, so the answer is then false.
bool TF_DistribuicaoZidovuve::CondicaoPermitida(int Cliente, const Variant& Condicao) const
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT 1 FROM TALVO_FIN.CLIENTE C");
    q.SQL().Add("  JOIN TALVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE");
    q.SQL().Add(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO");
    q.ParamByName("CODIGO_CLIENTE").SetAsInteger(Cliente);
    q.ParamByName("CONDICAO").SetValue(Condicao);
    q.Open();
    return !q.IsEmpty();
}

// Finds the customer's share in the current order, taking the lowest ID if there are several. The
// positions are fixed for the callers: 0 is the share's key, 1 the condition's key, 2 its code and
// 3 its description. No share gives an empty vector; a share without a condition still comes back
// through the LEFT JOIN, with 1 to 3 null.
std::vector<Variant> TF_DistribuicaoZidovuve::DistribuicaoCliente(int Cliente) const
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT D.ID_DISTRIBUICAO_ZIDOVUVE, D.SEQUENCIAL_CONDICAO_PAGAMENTO, C.CODIGO_CONDICAO_PAGAMENTO, C.DESCRICAO");
    q.SQL().Add("  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D");
    q.SQL().Add("  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO C ON C.SEQUENCIAL_CONDICAO_PAGAMENTO = D.SEQUENCIAL_CONDICAO_PAGAMENTO");
    q.SQL().Add(" WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND D.CODIGO_CLIENTE = :CODIGO_CLIENTE");
    q.SQL().Add(" ORDER BY D.ID_DISTRIBUICAO_ZIDOVUVE");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    q.ParamByName("CODIGO_CLIENTE").SetAsInteger(Cliente);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {q.Fields()[0].AsVariant(), q.Fields()[1].AsVariant(), q.Fields()[2].AsVariant(),
            q.Fields()[3].AsVariant()};
}

// Limits a query to the customers of the agent on the current order. The text names the alias CR,
// so the query it goes into has to join CLIENTE_REPRESENTANTE under that alias.
std::string TF_DistribuicaoZidovuve::FiltroAgente() const
{
    return "CR.CODIGO_REPRESENTANTE = " + platform::text::FloatToStr(Q_Pedido.FieldByName("CODIGO_REPRESENTANTE").AsFloat());
}

// Accepts the customer only if it belongs to the order's agent and is not blocked. A customer that
// already has a share in the order gets that share back with its condition; otherwise the lists
// are opened for share 0, ready for a new one.
void TF_DistribuicaoZidovuve::Edit_ClienteExit(Component*)
{
    // The old number goes first: if it stayed beside a new customer, Grava would take its edit
    // path for that share instead of looking for the new customer's own.
    Edit_Distribuicao->SetText("0");
    const int cliente = Cliente();
    if (cliente <= 0)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT C.CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE C");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE");
    q.SQL().Add("  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE");
    q.SQL().Add(" WHERE " + FiltroAgente());
    q.SQL().Add("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    q.SQL().Add("   AND " + ClienteNaoBloqueado("C.CODIGO_CLIENTE"));
    q.ParamByName("CODIGO_ENTIDADE").SetAsInteger(cliente);
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(kClienteRecusado, MsgDlgType::Error, mbOK);
        Edit_Cliente->SetFocus();
        return;
    }
    Label_Cliente->Caption =
        VarToStr(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", "", Variant(cliente)));
    const auto distribuicao = DistribuicaoCliente(cliente);
    if (!distribuicao.empty()) {
        Edit_Condicao->SetText(VarToStr(distribuicao[2]));
        Label_Condicao->Caption = VarToStr(distribuicao[3]);
        sequencial_condicao = distribuicao[1].IsNull() ? 0 : distribuicao[1].AsFloat();
        // The number has to be in the edit before the refresh below, since b_executaClick reads it
        // from there.
        Edit_Distribuicao->SetText(distribuicao[0].AsString());
        sequencial_distribuicao = distribuicao[0].AsFloat();
        b_executa->Click();
        return;
    }
    Atualiza();
    AbreDistribuicao(0);
    AbreItens(0);
    Edit_Condicao->SetText("0");
    Label_Condicao->Caption.clear();
    Edit_Distribuicao->SetText("0");
}

// Blank or "0" stands for no condition and ends the check at once. Otherwise the code is turned
// into its key and tested against the customer's situation, which is why a customer is needed
// first.
void TF_DistribuicaoZidovuve::Edit_CondicaoExit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit_Condicao->Text());
    if (codigo == "0" || codigo.empty())
        return;
    const Variant chave = ChaveCondicao(codigo);
    sequencial_condicao = chave.IsNull() ? 0 : chave.AsFloat();
    const int cliente = Cliente();
    if (cliente <= 0) {
        MessageDlg(kInformeCliente, MsgDlgType::Warning, mbOK);
        Edit_Cliente->SetFocus();
        // There is no return after this call; it is Abort that keeps the lines below from running
        // without a customer.
        platform::db::Abort();
    }
    // An unknown code and one not allowed for the customer get the same refusal, and the null test
    // keeps the second query from running for an unknown code.
    if (!chave.IsNull() && CondicaoPermitida(cliente, chave))
        Label_Condicao->Caption = VarToStr(
            U_TALVO::RetornaCampo("TALVO_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "", chave));
    else
        MessageDlg(kCondicaoRecusada, MsgDlgType::Warning, mbOK);
}

// Loads a share by its number, provided it belongs to the current order, and fills customer and
// condition from it. The number 0 means that none was entered and leaves the form as it is.
void TF_DistribuicaoZidovuve::Edit_DistribuicaoExit(Component*)
{
    const int id = Distribuicao();
    if (id == 0)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT D.CODIGO_CLIENTE, C.RAZAO_SOCIAL, D.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO,");
    q.SQL().Add("       CP.DESCRICAO");
    q.SQL().Add("  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = D.CODIGO_CLIENTE");
    q.SQL().Add("  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = D.SEQUENCIAL_CONDICAO_PAGAMENTO");
    q.SQL().Add(" WHERE D.ID_DISTRIBUICAO_ZIDOVUVE = :ID AND D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.ParamByName("ID").SetAsInteger(id);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(kDistribuicaoNaoCadastrada, MsgDlgType::Warning, mbOK);
        return;
    }
    Edit_Cliente->SetText(q.FieldByName("CODIGO_CLIENTE").AsString());
    Label_Cliente->Caption = q.FieldByName("RAZAO_SOCIAL").AsString();
    Edit_Condicao->SetText(VarToStr(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsVariant()));
    Label_Condicao->Caption = VarToStr(q.FieldByName("DESCRICAO").AsVariant());
    sequencial_condicao = q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat();
    sequencial_distribuicao = id;
    b_desfaz->Enabled = true;
    // Reloads only when the item list is closed or shows another share, so merely passing through
    // the edit does not query everything again.
    if (!Q_ItemDistribuicao.Active() || Q_ItemDistribuicao.ParamByName("ID_DISTRIBUICAO_ZIDOVUVE").AsFloat() != id)
        b_executa->Click();
}

// F3 opens the search. Enter loads the share if the list does not show it yet and then goes on to
// add an item; with 0 entered nothing is loaded, and adding goes through Grava's paths for no
// share number.
void TF_DistribuicaoZidovuve::Edit_DistribuicaoKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_distribuicao->Click();
    if (Key != VK_RETURN)
        return;
    if (!Q_ItemDistribuicao.Active() || Q_ItemDistribuicao.ParamByName("ID_DISTRIBUICAO_ZIDOVUVE").AsFloat() != Distribuicao())
        Edit_DistribuicaoExit(Edit_Distribuicao);
    b_adiciona->Click();
}

// Returns false when nothing was chosen and then leaves Valor as it was, so callers can drop out
// without touching their edits.
bool TF_DistribuicaoZidovuve::Pesquisa(const std::string& SQL, int DefaultField, std::string& Valor)
{
    const Variant escolha = F_PesquisaGlobal2->Open(SQL, 1, DefaultField, 1, pgWordSearch);
    if (escolha.IsNull())
        return false;
    Valor = escolha.AsString();
    return true;
}

void TF_DistribuicaoZidovuve::b_clienteClick(Component*)
{
    std::string valor;
    // Uses the same agent and block conditions as Edit_ClienteExit, so both have to change
    // together or the search would offer customers that the check then refuses. DISTINCT folds an
    // entity reached through several customer rows into one line.
    if (!Pesquisa("SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",\n"
                  "       E.CPF_CNPJ \"CNPJ\"\n"
                  "  FROM TALVO_FIN.CLIENTE C\n"
                  "  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                  "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                  " WHERE " + FiltroAgente() + "\n"
                  "   AND " + ClienteNaoBloqueado("C.CODIGO_CLIENTE") + "\n"
                  " ORDER BY E.FANTASIA",
                  2, valor))
        return;
    Edit_Cliente->SetText(valor);
    // Called directly so that the chosen code is checked and its share loaded at once, without
    // waiting for the focus to leave the edit.
    Edit_ClienteExit(Edit_Cliente);
}

void TF_DistribuicaoZidovuve::b_CondicaoClick(Component*)
{
    const int cliente = Cliente();
    if (cliente <= 0) {
        MessageDlg(kInformeCliente, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    std::string valor;
    // Offers the conditions paired with the customer's situation, the same rule that
    // CondicaoPermitida applies to a typed code.
    if (!Pesquisa("SELECT CP.CODIGO_CONDICAO_PAGAMENTO \"Código\", CP.DESCRICAO \"Descrição\"\n"
                  "  FROM TALVO_VEN.CONDICAO_PAGAMENTO CP\n"
                  "  JOIN TALVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                  "  JOIN TALVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE\n"
                  " WHERE C.CODIGO_CLIENTE = " + std::to_string(cliente),
                  2, valor))
        return;
    Edit_Condicao->SetText(valor);
    Edit_CondicaoExit(Edit_Condicao);
}

void TF_DistribuicaoZidovuve::b_distribuicaoClick(Component*)
{
    std::string valor;
    // Lists only shares of the current order, which Edit_DistribuicaoExit requires as well.
    if (!Pesquisa("SELECT D.ID_DISTRIBUICAO_ZIDOVUVE \"Código Distribuição\", D.CODIGO_CLIENTE \"Código_Cliente\",\n"
                  "       C.RAZAO_SOCIAL \"Razão Social\", CP.DESCRICAO \"Cond. Pagamento\"\n"
                  "  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D\n"
                  "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = D.CODIGO_CLIENTE\n"
                  "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = D.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                  " WHERE D.SEQUENCIAL_PEDIDO = " + platform::text::FloatToStr(Pedido()),
                  3, valor))
        return;
    Edit_Distribuicao->SetText(valor);
    Edit_DistribuicaoExit(Edit_Distribuicao);
}

// Reloads products, header and items for the customer and share now in the edits, so code that
// switches to another share sets the edits first. Share 0 empties header and items.
void TF_DistribuicaoZidovuve::b_executaClick(Component*)
{
    if (Cliente() <= 0) {
        MessageDlg(kInformeCliente, MsgDlgType::Warning, mbOK);
        Edit_Cliente->SetFocus();
        return;
    }
    Atualiza();
    AbreDistribuicao(Distribuicao());
    AbreItens(Distribuicao());
    // Undoing is offered only for a share with items; a header left without any is removed by
    // ExcluiDistribuicoesSemItens on leaving.
    b_desfaz->Enabled = !Q_ItemDistribuicao.IsEmpty();
}

// Expects the header in edit or insert state. Posting moves the row into the cache, ApplyUpdates
// sends it to the database and CommitUpdates clears the cache, all before the transaction is
// committed. On an error the transaction object is already destroyed when the handler starts; the
// handler drops the cached change and passes the error on, so the button's remaining steps do not
// run.
void TF_DistribuicaoZidovuve::SalvaCabecalho()
{
    platform::db::Database& banco = Q_Distribuicao.GetDatabase();
    try {
        platform::db::Transaction transacao(banco);
        Q_Distribuicao.Post();
        Q_Distribuicao.ApplyUpdates();
        Q_Distribuicao.CommitUpdates();
        AbreDistribuicao(Distribuicao());
        transacao.Commit();
    } catch (...) {
        Q_Distribuicao.CancelUpdates();
        throw;
    }
}

// Saves the header in one of three ways. With a share number in the edit, that share is reopened
// and given the customer and condition shown. Without one, a share the customer already has in
// this order is taken over. Failing both, a new header is appended. Each path leaves
// sequencial_distribuicao on the saved share, which new items depend on.
void TF_DistribuicaoZidovuve::Grava()
{
    const int cliente = Cliente();
    if (cliente <= 0) {
        MessageDlg(kInformeCliente, MsgDlgType::Warning, mbOK);
        Edit_Cliente->SetFocus();
        platform::db::Abort();
    }
    const std::string codigo = platform::text::Trim(Edit_Condicao->Text());
    // No code is stored as null, not as 0; an unknown code ends up null as well, since
    // ChaveCondicao does not find it.
    const Variant condicao = codigo.empty() || codigo == "0" ? Variant::Null() : ChaveCondicao(codigo);
    if (Distribuicao() != 0) {
        AbreDistribuicao(Distribuicao());
        // A share gone meanwhile is not edited into a header without key.
        if (Q_Distribuicao.IsEmpty()) {
            MessageDlg(kDistribuicaoNaoCadastrada, MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        Q_Distribuicao.Edit();
        Q_Distribuicao.FieldByName("CODIGO_CLIENTE").SetAsInteger(cliente);
        Q_Distribuicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
        sequencial_distribuicao = Distribuicao();
    } else if (const auto existente = DistribuicaoCliente(cliente); !existente.empty()) {
        // The condition stored with the share replaces whatever was typed, so taking a share over
        // does not change its condition.
        Edit_Condicao->SetText(VarToStr(existente[2]));
        Label_Condicao->Caption = VarToStr(existente[3]);
        sequencial_condicao = existente[1].IsNull() ? 0 : existente[1].AsFloat();
        Edit_Distribuicao->SetText(existente[0].AsString());
        sequencial_distribuicao = existente[0].AsFloat();
        // The refresh opens Q_Distribuicao on the share just put into the edit; without it Edit
        // would work on whatever header was loaded before.
        b_executa->Click();
        Q_Distribuicao.Edit();
    } else {
        AbreDistribuicao(0);
        Q_Distribuicao.Append();
        // The key is drawn before the save because the items need it right after. The edit still
        // shows 0 at this point, so sequencial_distribuicao is the only member holding the new
        // number.
        sequencial_distribuicao = U_TALVO::ProximaSequencia("TALVO_VEN.SQ_DISTRIBUICAO_ZIDOVUVE");
        Q_Distribuicao.FieldByName("ID_DISTRIBUICAO_ZIDOVUVE").SetAsFloat(sequencial_distribuicao);
        Q_Distribuicao.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
        Q_Distribuicao.FieldByName("CODIGO_CLIENTE").SetAsInteger(cliente);
        Q_Distribuicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
    }
    SalvaCabecalho();
}

// Reopening after the cancel shows the header as stored and takes the query out of edit or insert
// state.
void TF_DistribuicaoZidovuve::Cancela()
{
    Q_Distribuicao.CancelUpdates();
    AbreDistribuicao(Distribuicao());
}

// Counts the items in the database, not in the grid. If there are none it tells the user, reloads
// and aborts, so callers put it last: with an empty share nothing after it would run.
void TF_DistribuicaoZidovuve::VerificaItens()
{
    const double id = DistribuicaoAtual();
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM WHERE ID_DISTRIBUICAO_ZIDOVUVE = :ID");
    q.ParamByName("ID").SetAsFloat(id);
    q.Open();
    if (q.Fields()[0].AsInteger() > 0)
        return;
    MessageDlg(MensagemSemItens(id), MsgDlgType::Information, mbOK);
    FocaDistribuicao();
    b_executa->Click();
    platform::db::Abort();
}

void TF_DistribuicaoZidovuve::b_adicionaClick(Component*)
{
    // The header has to be saved first, so that the new item has a share to point to.
    Grava();
    // A new item holds no earlier quantity; this clears what an earlier change may have left.
    quantidade = 0;
    F_Detalhe->NovoRegistro(Q_ItemDistribuicao);
    Atualiza();
    // Shows the number of a share that Grava may just have created. It has to come before
    // VerificaItens, which takes the number from this edit and would otherwise count the items of
    // share 0.
    Edit_Distribuicao->SetText(platform::text::FloatToStr(sequencial_distribuicao));
    AbreItens(sequencial_distribuicao);
    Edit_Cliente->SetFocus();
    VerificaItens();
}

// With no item listed, "&Modifica" and "&Exclui" stop once the header is saved: there is no row to
// change or delete, and the item check would only repeat that the share is empty.
void TF_DistribuicaoZidovuve::b_modificaClick(Component*)
{
    Grava();
    if (Q_ItemDistribuicao.IsEmpty())
        return;
    // Keeps the quantity the item had before the change, read while the row still has its saved
    // value.
    quantidade = Q_ItemDistribuicao.FieldByName("QUANTIDADE").AsFloat();
    F_Detalhe->AlteraRegistro(Q_ItemDistribuicao);
    Atualiza();
    VerificaItens();
}

void TF_DistribuicaoZidovuve::b_excluiClick(Component*)
{
    Grava();
    if (Q_ItemDistribuicao.IsEmpty())
        return;
    F_Detalhe->ExcluiRegistro(Q_ItemDistribuicao);
    Atualiza();
    // Deleting the last item leaves an empty header; this check reports it, and the header itself
    // goes when the form is left.
    VerificaItens();
}

// Deletes the whole share after a confirmation; any answer other than yes leaves it alone. Both
// deletes and the commit go to the database as one block, items before their header.
void TF_DistribuicaoZidovuve::b_desfazClick(Component*)
{
    const double id = Distribuicao();
    if (MessageDlg(PerguntaDesfazer(id), MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("BEGIN");
    q.SQL().Add("  DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM WHERE ID_DISTRIBUICAO_ZIDOVUVE = :ID;");
    q.SQL().Add("  DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE WHERE ID_DISTRIBUICAO_ZIDOVUVE = :ID;");
    q.SQL().Add("  COMMIT;");
    q.SQL().Add("END;");
    q.ParamByName("ID").SetAsFloat(id);
    q.ExecSQL();
    // With 0 in the edit the refresh empties the item list, disables the undo button and shows the
    // freed quantities as left to share again.
    Edit_Distribuicao->SetText("0");
    b_executa->Click();
}

// Gives each new item its own key and links it to the share in sequencial_distribuicao. The edit
// cannot be used for the link, because it still reads 0 while the first item of a new share is
// entered.
void TF_DistribuicaoZidovuve::Q_ItemDistribuicaoNewRecord(Dataset& DataSet)
{
    DataSet.FieldByName("ID_DISTRIBUICAO_ZIDOVUVE_ITEM")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_DISTRIBUICAO_ZIDOVUVE_ITEM"));
    DataSet.FieldByName("ID_DISTRIBUICAO_ZIDOVUVE").SetAsFloat(sequencial_distribuicao);
}

// Aborting here stops the post, so an item of zero or less does not get into the cached updates.
void TF_DistribuicaoZidovuve::Q_ItemDistribuicaoBeforePost(Dataset& DataSet)
{
    if (DataSet.FieldByName("QUANTIDADE").AsFloat() <= 0) {
        MessageDlg(kQuantidadeZero, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
}

// Removes the current order's headers that have no items. The count comes first so that the
// message appears only when there is something to remove; the LEFT JOIN gives such headers a null
// item key, which is what the condition looks for.
void TF_DistribuicaoZidovuve::ExcluiDistribuicoesSemItens()
{
    Query conta(nullptr, "", "Data_Base");
    conta.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D");
    conta.SQL().Add("  LEFT JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI ON DI.ID_DISTRIBUICAO_ZIDOVUVE = D.ID_DISTRIBUICAO_ZIDOVUVE");
    conta.SQL().Add(" WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND DI.ID_DISTRIBUICAO_ZIDOVUVE_ITEM IS NULL");
    conta.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    conta.Open();
    if (conta.Fields()[0].AsInteger() == 0)
        return;
    MessageDlg(kSemItens, MsgDlgType::Information, mbOK);
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("BEGIN");
    q.SQL().Add("  DELETE FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.SQL().Add("     AND ID_DISTRIBUICAO_ZIDOVUVE NOT IN (SELECT DI.ID_DISTRIBUICAO_ZIDOVUVE");
    q.SQL().Add("                                           FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI);");
    q.SQL().Add("  COMMIT;");
    q.SQL().Add("END;");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    q.ExecSQL();
}

void TF_DistribuicaoZidovuve::B_SairClick(Component* Sender)
{
    // Reloaded so that the question below rests on the amounts now in the database, not on an
    // older list.
    Atualiza();
    // The question comes only while products are left; any answer but yes keeps the form open,
    // with the empty headers still in place.
    if (!Q_Produto.IsEmpty() && MessageDlg(kPerguntaSair, MsgDlgType::Information, mbYesNo) != mrYes) {
        Edit_Cliente->SetFocus();
        return;
    }
    // Has to run before the base class leaves the form, since it reads the order from Q_Pedido.
    ExcluiDistribuicoesSemItens();
    TF_Single_Form::B_SairClick(Sender);
}

// Settles a header still being edited. If its condition differs from the one last resolved in
// sequencial_condicao, say 12 in the row and 15 picked since, it is saved through Grava; any other
// open edit and any open insert are discarded. After a completed SalvaCabecalho the header has
// been reopened and neither branch runs.
void TF_DistribuicaoZidovuve::FormClose(Component*, CloseAction&)
{
    if (Q_Distribuicao.State() == platform::db::DatasetState::Edit
        && Q_Distribuicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat() != sequencial_condicao)
        Grava();
    else if (Q_Distribuicao.State() == platform::db::DatasetState::Edit
             || Q_Distribuicao.State() == platform::db::DatasetState::Insert)
        Cancela();
}

void TF_DistribuicaoZidovuve::FormKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F9)
        b_executa->Click();
}
