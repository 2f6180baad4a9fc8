/*
 * Splits an order among customers by weight, adding a weight per item and a species of collection
 * to the base window's shares. The SQL builders work out what is left of each product and three
 * average weights, and PesoProposto turns the chosen average into a weight for the detail window.
 * Leaving the customer field validates the customer and finds a share they already have. Adding an
 * item first saves the share's header through Grava, then opens the detail window, then reads the
 * remainder again. Whether Edit_Distribuicao is visible is shared state: it decides if Grava
 * updates a share or inserts one.
 */
#include "billing/U_DistribuicaoZidovuvePeso.h"

#include "billing/U_DistribuicaoZidovuveDetalhePeso.h"
#include "billing/U_Faturamento.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using platform::text::VarToStr;

namespace U_DistribuicaoZidovuvePeso {

namespace {

// What the order's shares already hold of the product of the alias, as quantity or as weight.
std::string JaDistribuido(const std::string& Coluna, const std::string& Produto)
{
    // The filter is by order alone, so shares of all its customers count. Without the NVL, a
    // product with nothing split yet would give NULL, the subtraction would be NULL too, and the
    // QUANTIDADE <> 0 filter would drop the product from the list. Both arguments are pasted in as
    // SQL, so they must be a column name and a column reference.
    return "NVL((SELECT SUM(DI." + Coluna + ") FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI"
           " JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D ON D.ID_DISTRIBUICAO_ZIDOVUVE = DI.ID_DISTRIBUICAO_ZIDOVUVE"
           " WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND DI.SEQUENCIAL_PRODUTO = " + Produto + "), 0)";
}

// SQL twin of Divisor below; the two must keep the same rule. A quantity of 0 or 0.75 divides by
// 1, and 2.5 divides by 2.5. This also keeps a fully split product from raising a division by zero
// before the outer filter removes it.
std::string DivisorSQL(const std::string& Quantidade)
{
    return "CASE WHEN TRUNC(" + Quantidade + ") = 0 THEN 1 ELSE " + Quantidade + " END";
}

}

std::vector<std::string> SQL_ADistribuir()
{
    // Read it from the inside out: Y takes each order line with the weight of its lots, X groups
    // by product, W subtracts what the shares hold, and Z adds the averages. The averages need
    // their own level because they use columns computed in W. For 10 units weighing 200 with 4
    // units and 90 already split, QUANTIDADE is 6, PESO_A_DISTRIBUIR 110, PESO_MEDIO_EMBARCADO 200
    // / 10 = 20 and PESO_MEDIO_DISTRIBUIR 110 / 6, about 18.33. When ROMANEIO_COMPOSICAO is 1, the
    // lots of the component products are weighed instead of the product's own.
    return {
        "SELECT Z.* FROM (",
        "SELECT W.*, W.PESO_A_DISTRIBUIR / (" + DivisorSQL("W.QUANTIDADE") + ") PESO_MEDIO_DISTRIBUIR,",
        "       W.PESO_DISTRIBUICAO / (" + DivisorSQL("W.QUANTIDADE_DISTRIBUICAO") + ") PESO_MEDIO_EMBARCADO",
        "  FROM (",
        "SELECT X.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA,",
        "       PR.PESO_BRUTO PESO_MEDIO_PRODUTO, X.VALOR_UNITARIO, X.PESO_DISTRIBUICAO,",
        "       X.QUANTIDADE QUANTIDADE_DISTRIBUICAO,",
        "       X.QUANTIDADE - " + JaDistribuido("QUANTIDADE", "X.SEQUENCIAL_PRODUTO") + " QUANTIDADE,",
        "       X.PESO_DISTRIBUICAO - " + JaDistribuido("PESO_ZIDOVUVE", "X.SEQUENCIAL_PRODUTO") + " PESO_A_DISTRIBUIR",
        "  FROM (",
        "SELECT Y.SEQUENCIAL_PRODUTO, Y.PESO_DISTRIBUICAO, SUM(Y.QUANTIDADE) QUANTIDADE, MAX(Y.VALOR_UNITARIO) VALOR_UNITARIO",
        "  FROM (",
        "SELECT PR.SEQUENCIAL_PRODUTO, I.QUANTIDADE_FATURAR QUANTIDADE, I.VALOR_UNITARIO VALOR_UNITARIO,",
        "       NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
        "             WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
        "               AND ((NVL(PR.ROMANEIO_COMPOSICAO, 0) = 0 AND L.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO)",
        "                 OR (NVL(PR.ROMANEIO_COMPOSICAO, 0) = 1 AND L.SEQUENCIAL_PRODUTO IN",
        "                      (SELECT CO.SEQUENCIAL_PRODUTO_FILHO FROM TALVO_VEN.COMPOSICAO CO",
        "                        WHERE CO.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO)))), 0) PESO_DISTRIBUICAO",
        "  FROM TALVO_VEN.ITEM_PEDIDO I",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        ") Y GROUP BY Y.SEQUENCIAL_PRODUTO, Y.PESO_DISTRIBUICAO",
        ") X JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO",
        ") W",
        ") Z WHERE Z.QUANTIDADE <> 0 ORDER BY Z.CODIGO_PRODUTO",
    };
}

std::vector<std::string> SQL_Disponivel()
{
    // Starts from the lines' QUANTIDADE, whereas SQL_ADistribuir starts from QUANTIDADE_FATURAR,
    // so the two remainders can differ for the same product. The detail window hands this text to
    // DefineDisponivel. A product split exactly to 0 returns no row, while a negative remainder
    // still does.
    return {"SELECT Z.* FROM (",
            "SELECT PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA,",
            "       SUM(I.QUANTIDADE) - " + JaDistribuido("QUANTIDADE", "PR.SEQUENCIAL_PRODUTO") + " QUANTIDADE",
            "  FROM TALVO_VEN.ITEM_PEDIDO I",
            "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
            " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            "   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO",
            " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA",
            ") Z WHERE Z.QUANTIDADE <> 0 ORDER BY Z.CODIGO_PRODUTO"};
}

// Truncation goes toward zero, so anything strictly between -1 and 1 gives 1.
double Divisor(double Quantidade) { return std::trunc(Quantidade) == 0 ? 1 : Quantidade; }

// Escolha is the item index of RadioGroup_Peso, so these cases and the order of its captions must
// change together.
double PesoProposto(int Escolha, double Quantidade, double PesoMedioProduto, double PesoMedioEmbarcado,
                    double PesoMedioDistribuir)
{
    switch (Escolha) {
    case 1: return Quantidade * PesoMedioEmbarcado;
    // A quantity under 1 counts as 1, to match the divisor used for this average. With 0.75 units
    // and a weight of 12 left, the average is 12 / 1 = 12, and splitting the 0.75 proposes the
    // full 12. Multiplying by 0.75 would propose 9 and strand 3.
    case 2: return PesoMedioDistribuir * (Quantidade < 1 ? 1 : Quantidade);
    // Covers index 0 and any index outside the list, such as -1 for no selection.
    default: return Quantidade * PesoMedioProduto;
    }
}

Form* Cria(Component* AOwner) { return Create<TF_DistribuicaoZidovuvePeso>(AOwner); }

namespace {
// The initializer runs at program start and puts Cria in the hook, so the window can be created
// through it without including this class. The constant itself is only there to make the lambda
// run.
const bool instalado = [] {
    CriaDistribuicaoZidovuvePeso = Cria;
    return true;
}();
}

}

using namespace U_DistribuicaoZidovuvePeso;

// The base window builds the common controls and queries first; this body then replaces their SQL
// and columns and adds the species and weight controls beside them.
TF_DistribuicaoZidovuvePeso::TF_DistribuicaoZidovuvePeso(Component* AOwner, std::string AName)
    : TF_DistribuicaoZidovuve(AOwner, std::move(AName), true)
{
    // The LEFT JOIN keeps orders that have no payment condition. CODIGO_CLIENTE is not shown in
    // the grid but must stay in the list, because FiltroAgente reads it from the current row.
    Q_Pedido.SQL().SetStrings({"SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE,",
                               "       C.CODIGO_CONDICAO_PAGAMENTO, C.DESCRICAO",
                               "  FROM TALVO_VEN.PEDIDO P",
                               "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO C",
                               "    ON C.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
                               " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                               " ORDER BY P.SEQUENCIAL_PEDIDO"});
    DBGrid_Pedido->Columns = {{"NUMERO_PEDIDO", "Pedido", 80}, {"DESCRICAO", "Cond. Pagamento", 200}};
    Q_Produto.SQL().SetStrings(SQL_ADistribuir());
    // Formats are set after each opening, on the fields that opening provides. Each name used here
    // must be a column of SQL_ADistribuir. Adding an item is enabled only while something is left
    // to split.
    Q_Produto.AfterOpen = [this](Dataset& d) {
        b_adiciona->Enabled = !d.IsEmpty();
        d.FieldByName("QUANTIDADE").DisplayFormat = "0.##";
        d.FieldByName("VALOR_UNITARIO").DisplayFormat = "###,##0.00";
        for (const char* campo : {"PESO_A_DISTRIBUIR", "PESO_MEDIO_PRODUTO", "PESO_MEDIO_EMBARCADO", "PESO_MEDIO_DISTRIBUIR"})
            d.FieldByName(campo).DisplayFormat = ",0.00";
    };
    DBGrid_Produto->Columns = {{"CODIGO_PRODUTO", "Código", 60},        {"DESCRICAO", "Produto", 220},
                               {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50}, {"QUANTIDADE", "Quantidade", 70},
                               {"VALOR_UNITARIO", "Vlr Unit", 70},       {"PESO_A_DISTRIBUIR", "Peso a Distribuir", 90},
                               {"PESO_MEDIO_PRODUTO", "Produto", 70},    {"PESO_MEDIO_EMBARCADO", "Embarcado", 70},
                               {"PESO_MEDIO_DISTRIBUIR", "Distribuído", 70}};
    Q_ItemDistribuicao.AfterOpen = [](Dataset& d) {
        d.FieldByName("QUANTIDADE").DisplayFormat = ",0.000";
        d.FieldByName("PESO_ZIDOVUVE").DisplayFormat = "##,##0.000";
        d.FieldByName("VALOR_UNITARIO").DisplayFormat = "###,##0.00";
    };
    // A posted item changes what is left to split, so the lists are refreshed; b_adicionaClick
    // refreshes them once more after the detail window returns.
    Q_ItemDistribuicao.AfterPost = [this](Dataset&) { Atualiza(); };
    DBGrid_Item->Columns = {{"CODIGO_PRODUTO", "Código", 60},          {"DESCRICAO", "Produto", 240},
                            {"CODIGO_UNIDADE_MEDIDA", "Unidade", 50},   {"QUANTIDADE", "Quantidade", 80},
                            {"PESO_ZIDOVUVE", "Peso", 80},              {"VALOR_UNITARIO", "Vlr Unit.", 80}};

    // The statements are rewritten to include ID_ESPECIE_COBRANCA. Clear comes first because Add
    // appends, and would otherwise extend the text already there.
    Upd_Distribuicao.ModifySQL.Clear();
    Upd_Distribuicao.ModifySQL.Add("UPDATE TALVO_VEN.DISTRIBUICAO_ZIDOVUVE SET CODIGO_CLIENTE = :CODIGO_CLIENTE,");
    Upd_Distribuicao.ModifySQL.Add(" SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,");
    Upd_Distribuicao.ModifySQL.Add(" ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA");
    Upd_Distribuicao.ModifySQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE = :OLD_ID_DISTRIBUICAO_ZIDOVUVE");
    // The five columns here are the ones Grava fills on a new record; a column added to one place
    // needs the other.
    Upd_Distribuicao.InsertSQL.Clear();
    Upd_Distribuicao.InsertSQL.Add("INSERT INTO TALVO_VEN.DISTRIBUICAO_ZIDOVUVE (ID_DISTRIBUICAO_ZIDOVUVE, CODIGO_CLIENTE,");
    Upd_Distribuicao.InsertSQL.Add(" SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA)");
    Upd_Distribuicao.InsertSQL.Add(" VALUES (:ID_DISTRIBUICAO_ZIDOVUVE, :CODIGO_CLIENTE, :SEQUENCIAL_PEDIDO,");
    Upd_Distribuicao.InsertSQL.Add(" :SEQUENCIAL_CONDICAO_PAGAMENTO, :ID_ESPECIE_COBRANCA)");
    // Same replacement for the items, this time to carry PESO_ZIDOVUVE in both the update and the
    // insert.
    Upd_ItemDistribuicao.ModifySQL.Clear();
    Upd_ItemDistribuicao.ModifySQL.Add("UPDATE TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,");
    Upd_ItemDistribuicao.ModifySQL.Add(" QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, PESO_ZIDOVUVE = :PESO_ZIDOVUVE");
    Upd_ItemDistribuicao.ModifySQL.Add(" WHERE ID_DISTRIBUICAO_ZIDOVUVE_ITEM = :OLD_ID_DISTRIBUICAO_ZIDOVUVE_ITEM");
    Upd_ItemDistribuicao.InsertSQL.Clear();
    Upd_ItemDistribuicao.InsertSQL.Add("INSERT INTO TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM (ID_DISTRIBUICAO_ZIDOVUVE_ITEM,");
    Upd_ItemDistribuicao.InsertSQL.Add(" ID_DISTRIBUICAO_ZIDOVUVE, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, PESO_ZIDOVUVE)");
    Upd_ItemDistribuicao.InsertSQL.Add(" VALUES (:ID_DISTRIBUICAO_ZIDOVUVE_ITEM, :ID_DISTRIBUICAO_ZIDOVUVE, :SEQUENCIAL_PRODUTO,");
    Upd_ItemDistribuicao.InsertSQL.Add(" :QUANTIDADE, :VALOR_UNITARIO, :PESO_ZIDOVUVE)");

    Control* cabecalho = Edit_Cliente->Parent();
    // Makes room for the new controls: the species row ends at 118 + 21 = 139 and the weight group
    // at 44 + 96 = 140.
    cabecalho->Height = 148;
    Label_especie = new Label(this, "Label_especie", cabecalho);
    Label_especie->Caption = "Espécie Cobrança";
    U_DistribuicaoZidovuve::Posiciona(Label_especie, 8, 121, 100, 13);
    Edit_Especie = new Edit(this, "Edit_Especie", cabecalho);
    U_DistribuicaoZidovuve::Posiciona(Edit_Especie, 110, 118, 80, 21);
    Edit_Especie->TabStop = true;
    Edit_Especie->TabOrder = 3;
    B_especie = new SpeedButton(this, "B_especie", cabecalho);
    B_especie->Caption = "...";
    B_especie->Hint = "Pesquisar [F3]";
    U_DistribuicaoZidovuve::Posiciona(B_especie, 192, 118, 23, 21);
    Label_DescricaoEspecie = new Label(this, "Label_DescricaoEspecie", cabecalho);
    U_DistribuicaoZidovuve::Posiciona(Label_DescricaoEspecie, 220, 121, 200, 13);
    RadioGroup_Peso = new RadioGroup(this, "RadioGroup_Peso", cabecalho);
    RadioGroup_Peso->Caption = "Distribuição por peso:";
    // The position of each caption is the choice number PesoProposto receives: 0 product, 1
    // shipped, 2 left to split.
    RadioGroup_Peso->Items = {"Peso Médio Produto", "Peso Médio Embarcado", "Peso Médio Distribuído"};
    RadioGroup_Peso->SetItemIndex(0);
    RadioGroup_Peso->Hint = kDicaPeso;
    RadioGroup_Peso->ShowHint = true;
    U_DistribuicaoZidovuve::Posiciona(RadioGroup_Peso, 470, 44, 260, 96);
    Width = 900;
    // Moved to the right of the weight group, which ends at 470 + 260 = 730.
    U_DistribuicaoZidovuve::Posiciona(b_executa, 760, 46, 90, 25);

    Edit_Especie->OnExit = [this](Component* s) { Edit_EspecieExit(s); };
    Edit_Especie->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_especie->Click();
        // With the share field hidden, Enter here goes straight to adding an item. With it shown,
        // this handler leaves the key alone.
        if (Key == VK_RETURN && !Edit_Distribuicao->Visible)
            b_adiciona->Click();
    };
    B_especie->OnClick = [this](Component* s) { B_especieClick(s); };
    // The detail window keeps a reference to this one and has it as owner, so it must not outlive
    // it.
    F_Detalhe = Create<TF_DistribuicaoZidovuveDetalhePeso>(this, *this);
}

// Callers treat 0 as no species chosen.
int TF_DistribuicaoZidovuvePeso::Especie() const { return U_DistribuicaoZidovuve::Inteiro(Edit_Especie->Text()); }

// More than a display matter: Grava updates an existing share only while Edit_Distribuicao is
// visible, and the Enter key in Edit_Especie and FocaDistribuicao also go by it.
void TF_DistribuicaoZidovuvePeso::MostraDistribuicao(bool Mostra)
{
    Edit_Distribuicao->Visible = Mostra;
    Label3->Visible = Mostra;
    Label_Distribuicao->Visible = Mostra;
    b_distribuicao->Visible = Mostra;
}

// A hidden field cannot take the focus, so the customer field gets it instead.
void TF_DistribuicaoZidovuvePeso::FocaDistribuicao()
{
    if (Edit_Distribuicao->Visible)
        TF_DistribuicaoZidovuve::FocaDistribuicao();
    else
        Edit_Cliente->SetFocus();
}

void TF_DistribuicaoZidovuvePeso::FormShow(Component* Sender)
{
    Label_DescricaoEspecie->Caption.clear();
    // Hidden before the base runs, so that whatever it does on showing already finds no share on
    // screen.
    MostraDistribuicao(false);
    TF_DistribuicaoZidovuve::FormShow(Sender);
}

// Accepts customers who have at least one representative in common with the customer of the
// current order. The text names the alias CR, so a query using it must join CLIENTE_REPRESENTANTE
// under that alias.
std::string TF_DistribuicaoZidovuvePeso::FiltroAgente() const
{
    return "CR.CODIGO_REPRESENTANTE IN (SELECT CR2.CODIGO_REPRESENTANTE FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR2"
           " WHERE CR2.CODIGO_CLIENTE = " + platform::text::FloatToStr(Q_Pedido.FieldByName("CODIGO_CLIENTE").AsFloat()) + ")";
}

// Validates the typed customer, then either loads the share they already have in full view or
// prepares for a new one. Both ways end by pressing b_executa.
void TF_DistribuicaoZidovuvePeso::Edit_ClienteExit(Component*)
{
    // Clears the previous customer's share number first, so that a failed check below cannot leave
    // it behind for Grava to update.
    Edit_Distribuicao->SetText("0");
    const int cliente = Cliente();
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL FROM TALVO_FIN.CLIENTE C");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE");
    q.SQL().Add("  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE");
    q.SQL().Add(" WHERE " + FiltroAgente());
    q.SQL().Add("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    q.SQL().Add("   AND " + U_DistribuicaoZidovuve::ClienteNaoBloqueado("C.CODIGO_CLIENTE"));
    q.ParamByName("CODIGO_ENTIDADE").SetAsInteger(cliente);
    q.Open();
    // No row comes back for an unknown customer, one refused by ClienteNaoBloqueado, or one
    // without a representative in common with the order's customer; all get the same message.
    if (q.IsEmpty()) {
        ShowMessage(kClienteBloqueado);
        Edit_Cliente->SetFocus();
        return;
    }
    if (cliente <= 0) {
        ShowMessage(kClienteInexistente);
        return;
    }
    Label_Cliente->Caption = VarToStr(q.FieldByName("RAZAO_SOCIAL").AsVariant());
    Atualiza();
    // An empty result means no share yet. Otherwise element 0 is the share number, element 1 tells
    // by not being null that a payment condition is set, and elements 2 and 3 are the text for its
    // field and label.
    const auto distribuicao = DistribuicaoCliente(cliente);
    if (!distribuicao.empty()) {
        if (!distribuicao[1].IsNull()) {
            Edit_Condicao->SetText(VarToStr(distribuicao[2]));
            Label_Condicao->Caption = VarToStr(distribuicao[3]);
        }
        // The number is in place before the field is shown and b_executa pressed.
        Edit_Distribuicao->SetText(distribuicao[0].AsString());
        MostraDistribuicao(true);
        b_desfaz->Enabled = true;
        b_executa->Click();
        return;
    }
    // Key 0 stands for no share, so the header and item lists of the customer before do not stay
    // open.
    AbreDistribuicao(0);
    AbreItens(0);
    Label_Condicao->Caption.clear();
    MostraDistribuicao(false);
    b_executa->Click();
}

void TF_DistribuicaoZidovuvePeso::Edit_CondicaoExit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit_Condicao->Text());
    // Blank and "0" both mean no payment condition; Grava reads them the same way and stores NULL.
    if (codigo == "0" || codigo.empty())
        return;
    const Variant chave = ChaveCondicao(codigo);
    sequencial_condicao = chave.IsNull() ? 0 : chave.AsFloat();
    // The null test comes first, so CondicaoPermitida is asked only about a condition that was
    // found. An unknown code and one not allowed for the customer give the same message.
    if (!chave.IsNull() && CondicaoPermitida(Cliente(), chave))
        Label_Condicao->Caption = VarToStr(
            U_TALVO::RetornaCampo("TALVO_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "", chave));
    else
        ShowMessage(U_DistribuicaoZidovuve::kCondicaoRecusada);
}

void TF_DistribuicaoZidovuvePeso::Edit_DistribuicaoExit(Component*)
{
    if (Distribuicao() != 0)
        b_desfaz->Enabled = true;
}

void TF_DistribuicaoZidovuvePeso::Edit_DistribuicaoKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_distribuicao->Click();
}

void TF_DistribuicaoZidovuvePeso::b_CondicaoClick(Component*)
{
    std::string valor;
    // Offers only the conditions linked to the customer's situation. Cancelling the search leaves
    // the field untouched.
    if (!Pesquisa("SELECT CP.CODIGO_CONDICAO_PAGAMENTO \"Código\", CP.DESCRICAO \"Descrição\"\n"
                  "  FROM TALVO_VEN.CONDICAO_PAGAMENTO CP\n"
                  "  JOIN TALVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                  "  JOIN TALVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE\n"
                  " WHERE C.CODIGO_CLIENTE = " + std::to_string(Cliente()),
                  2, valor))
        return;
    Edit_Condicao->SetText(valor);
    // Setting the text does not leave the field, so the exit handler is called by hand to check
    // the code and show its description.
    Edit_CondicaoExit(Edit_Condicao);
}

void TF_DistribuicaoZidovuvePeso::b_distribuicaoClick(Component*)
{
    std::string valor;
    // Limited to the shares of this customer in this order, so a number picked here belongs to
    // what is on screen.
    if (!Pesquisa("SELECT D.ID_DISTRIBUICAO_ZIDOVUVE \"Código Distribuição\", D.CODIGO_CLIENTE \"Código_Cliente\",\n"
                  "       C.RAZAO_SOCIAL \"Razão Social\"\n"
                  "  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D\n"
                  "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = D.CODIGO_CLIENTE\n"
                  " WHERE D.SEQUENCIAL_PEDIDO = " + platform::text::FloatToStr(Pedido()) + "\n"
                  "   AND D.CODIGO_CLIENTE = " + std::to_string(Cliente()),
                  3, valor))
        return;
    Edit_Distribuicao->SetText(valor);
    Edit_DistribuicaoExit(Edit_Distribuicao);
}

void TF_DistribuicaoZidovuvePeso::b_executaClick(Component* Sender)
{
    if (Cliente() <= 0) {
        ShowMessage(kInformeCliente);
        Edit_Cliente->SetFocus();
        return;
    }
    TF_DistribuicaoZidovuve::b_executaClick(Sender);
}

void TF_DistribuicaoZidovuvePeso::Edit_EspecieExit(Component*)
{
    // Cleared before the lookup, so that erasing the species does not leave the old description
    // showing.
    Label_DescricaoEspecie->Caption.clear();
    if (Especie() != 0)
        Label_DescricaoEspecie->Caption = VarToStr(
            U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", Variant(Especie())));
}

void TF_DistribuicaoZidovuvePeso::B_especieClick(Component*)
{
    std::string valor;
    if (!Pesquisa("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIN.ESPECIE_COBRANCA", 2, valor))
        return;
    Edit_Especie->SetText(valor);
    Edit_EspecieExit(Edit_Especie);
}

// Stops the save when the species cannot be used. A species of type CO needs at least one row in
// CONTA_CORRENTE_ESPECIE; the other types need only exist.
void TF_DistribuicaoZidovuvePeso::VerificaEspecie()
{
    // The species is optional, so 0 passes without a query.
    if (Especie() == 0)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA");
    // NVL is needed because comparing a NULL type with 'CO' is neither true nor false in SQL, and
    // a species without a type would be refused.
    q.SQL().Add("   AND (NVL(E.TIPO, ' ') <> 'CO' OR EXISTS (SELECT 1 FROM TALVO_FIN.CONTA_CORRENTE_ESPECIE CE");
    q.SQL().Add("                                          WHERE CE.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA))");
    q.ParamByName("ID_ESPECIE_COBRANCA").SetAsInteger(Especie());
    q.Open();
    if (q.IsEmpty()) {
        ShowMessage(kEspecieSemConta);
        Edit_Especie->SetFocus();
        // Grava has no check of its own after this call and relies on Abort not returning.
        platform::db::Abort();
    }
}

// Saves the header of the share, updating the one on screen or inserting a new one. In both cases
// sequencial_distribuicao ends up with its key, which b_adicionaClick uses afterwards.
void TF_DistribuicaoZidovuvePeso::Grava()
{
    const int cliente = Cliente();
    const std::string codigo = platform::text::Trim(Edit_Condicao->Text());
    const Variant condicao = codigo.empty() || codigo == "0" ? Variant::Null() : ChaveCondicao(codigo);
    const Variant especie = Especie() != 0 ? Variant(Especie()) : Variant::Null();
    // Checked before a dataset is opened or put into edit, so a refused species leaves nothing
    // half changed.
    VerificaEspecie();
    if (Edit_Distribuicao->Visible && Distribuicao() != 0) {
        // Reopened by key, as the share may be gone since its number was entered; an empty result
        // ends the save.
        AbreDistribuicao(Distribuicao());
        if (Q_Distribuicao.IsEmpty()) {
            ShowMessage(U_DistribuicaoZidovuve::kDistribuicaoNaoCadastrada);
            platform::db::Abort();
        }
        Q_Distribuicao.Edit();
        Q_Distribuicao.FieldByName("CODIGO_CLIENTE").SetAsInteger(cliente);
        Q_Distribuicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
        // When no species is entered, the one already stored stays; a new share gets NULL instead.
        if (!especie.IsNull())
            Q_Distribuicao.FieldByName("ID_ESPECIE_COBRANCA").SetValue(especie);
        sequencial_distribuicao = Distribuicao();
        SalvaCabecalho();
        return;
    }
    AbreDistribuicao(0);
    Q_Distribuicao.Append();
    // The key is drawn before the insert, so it is known for the field on screen without reading
    // the row back.
    sequencial_distribuicao = U_TALVO::ProximaSequencia("TALVO_VEN.SQ_DISTRIBUICAO_ZIDOVUVE");
    Q_Distribuicao.FieldByName("ID_DISTRIBUICAO_ZIDOVUVE").SetAsFloat(sequencial_distribuicao);
    Q_Distribuicao.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(Pedido());
    Q_Distribuicao.FieldByName("CODIGO_CLIENTE").SetAsInteger(cliente);
    Q_Distribuicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
    Q_Distribuicao.FieldByName("ID_ESPECIE_COBRANCA").SetValue(especie);
    SalvaCabecalho();
    // The share just made is the customer's from now on: the next operations reuse it.
    Edit_Distribuicao->SetText(platform::text::FloatToStr(sequencial_distribuicao));
    MostraDistribuicao(true);
}

void TF_DistribuicaoZidovuvePeso::b_adicionaClick(Component*)
{
    // The header must be saved before its items, which refer to it by ID_DISTRIBUICAO_ZIDOVUVE. If
    // Grava aborts, the detail window does not open.
    Grava();
    quantidade = 0;
    F_Detalhe->NovoRegistro(Q_ItemDistribuicao);
    // The item is committed by now: what is left to split is read again.
    Atualiza();
    // Written again after the refresh, so the field shows the share just worked on.
    Edit_Distribuicao->SetText(platform::text::FloatToStr(sequencial_distribuicao));
    Edit_Cliente->SetFocus();
    VerificaItens();
}

void TF_DistribuicaoZidovuvePeso::Q_ItemDistribuicaoNewRecord(Dataset& DataSet)
{
    TF_DistribuicaoZidovuve::Q_ItemDistribuicaoNewRecord(DataSet);
    // Starts the weight at 0 instead of NULL, which matters when PropoePeso makes no proposal and
    // the user types none.
    DataSet.FieldByName("PESO_ZIDOVUVE").SetAsFloat(0);
}
