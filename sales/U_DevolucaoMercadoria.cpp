/*
 * Takes the return of goods for one order, from picking the order to handing it to the wizard.
 * edtPedidoExit loads the order, its invoices, items, earlier returns and titles; the items are
 * copied into the memory table M_Itens, where the clerk edits quantity and discount without
 * touching the database. B_DevolverClick drops items with nothing returned, fills contexto,
 * publishes its address through DefineContextoDevolucao and runs the wizard modally, then reads
 * concluido and id_devolucao_pedido back from it. The address must be withdrawn before contexto
 * goes away.
 */
#include "sales/U_DevolucaoMercadoria.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_AprovacaoTituloPagarDetalhe.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::engine::DecimalProduct;
using platform::db::engine::DecimalQuotient;
using platform::db::engine::DecimalSum;
using platform::text::Variant;

namespace U_DevolucaoMercadoria {

// Desconto is a percentage. For 10 units at 25.50 with a discount of 10: the product is 255, the
// factor is 1 - 10/100 = 0.9, and 255 x 0.9 gives 229.50. A discount of 0 gives the factor 1, one
// of 100 gives 0.
double ValorItem(double Quantidade, double ValorUnitario, double Desconto)
{
    return DecimalProduct(DecimalProduct(Quantidade, ValorUnitario), DecimalSum(1, -DecimalQuotient(Desconto, 100)));
}

}

namespace {

void Posiciona(Control* C, int Esquerda, int Topo, int Largura, int Altura)
{
    C->Left = Esquerda;
    C->Top = Topo;
    C->Width = Largura;
    C->Height = Altura;
}

Label* Rotulo(Component* Dono, Control* Pai, const char* Nome, const char* Texto, int Esquerda, int Topo)
{
    auto* l = new Label(Dono, Nome, Pai);
    l->Caption = Texto;
    Posiciona(l, Esquerda, Topo, 160, 13);
    return l;
}

}

TF_DevolucaoMercadoria::TF_DevolucaoMercadoria(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Devolução de Mercadoria";
    Width = 820;
    Height = 740;
    // NVL is needed because an order with a null SITUACAO must pass: in SQL a null compared with
    // 'C' is not true, and the row would drop out.
    Q_Pedido.SQL().AddStrings({"SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_EMPRESA, P.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC",
                               "  FROM TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE C",
                               " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(P.SITUACAO, ' ') <> 'C'",
                               "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"});
    Q_Nota.SQL().AddStrings({"SELECT SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA",
                             " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY NOTA_SAIDA"});
    // QUANTIDADE starts from the quantity to invoice, so a full return needs no typing. The
    // subquery counts the item's lots as QUANTIDADE_CAIXAS, and cancelled items are left out.
    Q_Itens.SQL().AddStrings(
        {"SELECT PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO_FATURAMENTO DESCRICAO, PR.CODIGO_UNIDADE_MEDIDA,",
         "       I.QUANTIDADE_FATURAR QUANTIDADE, I.VALOR_UNITARIO, I.DESCONTO_DEVOLUCAO DESCONTO,",
         "       I.TIPO_UNIDADE_MEDIDA, I.UNIDADE_MEDIDA_FATURAMENTO, I.QUANTIDADE_FATURAMENTO, I.VALOR_UNITARIO_FATURAMENTO,",
         "       I.VALOR_UNITARIO_TABELA, (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
         "                                  WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) QUANTIDADE_CAIXAS",
         "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR",
         " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "   AND NVL(I.CANCELADO, 0) = 0", " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"});
    Q_Parametros.SQL().AddStrings({"SELECT * FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // The left join keeps returns whose reason is missing from the reason table.
    Q_Devolucoes.SQL().AddStrings(
        {"SELECT D.ID_DEVOLUCAO_PEDIDO, D.DATA_DEVOLUCAO, D.TIPO_DEVOLUCAO, M.DESCRICAO MOTIVO, D.USUARIO",
         "  FROM TALVO_VEN.DEVOLUCAO_PEDIDO D",
         "  LEFT JOIN TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = D.CODIGO_MOTIVO_DEVOLUCAO",
         " WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO", " ORDER BY D.ID_DEVOLUCAO_PEDIDO"});
    Q_Titulos.SQL().AddStrings(
        {"SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER",
         "          FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
         " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER"});

    Rotulo(this, this, "Label_Pedido", "Pedido", 8, 44);
    edtPedido = new CurrencyEdit(this, "edtPedido", this);
    edtPedido->DisplayFormat = "0";
    Posiciona(edtPedido, 8, 60, 90, 21);
    edtPedido->OnExit = [this](Component*) { edtPedidoExit(); };
    lblCliente = Rotulo(this, this, "lblCliente", "", 110, 64);
    lblCliente->Width = 380;
    Rotulo(this, this, "Label_Nota", "Nota Fiscal", 500, 44);
    cbNota = new ComboBox(this, "cbNota", this);
    cbNota->Style = ComboStyle::DropDownList;
    Posiciona(cbNota, 500, 60, 120, 21);
    grdItens = new DBGrid(this, "grdItens", this);
    grdItens->SetDataSource(&DS_Itens);
    grdItens->Columns = {{"CODIGO_PRODUTO", "Produto"},          {"DESCRICAO", "Descrição", 260},
                         {"CODIGO_UNIDADE_MEDIDA", "Und", 40},   {"QUANTIDADE", "Qtde Devolvida", 90},
                         {"VALOR_UNITARIO", "Valor Unitário", 90}, {"DESCONTO", "Desconto %", 80}};
    // Quantity and discount are the two columns the return may change; the rest stays as the order
    // has it.
    for (auto& c : grdItens->Columns) c.ReadOnly = c.FieldName != "QUANTIDADE" && c.FieldName != "DESCONTO";
    Posiciona(grdItens, 8, 90, 790, 170);
    // The current item's returned quantity and discount, typed also where the grid is not edited.
    const auto editaItem = [this](const char* Nome, const char* Campo, const char* Texto, int Esquerda) {
        Rotulo(this, this, (std::string("Label_") + Campo).c_str(), Texto, Esquerda, 270)->Width = 90;
        auto* e = new DBEdit(this, Nome, this);
        e->SetDataSource(&DS_Itens);
        e->SetDataField(Campo);
        Posiciona(e, Esquerda + 96, 266, 90, 21);
        return e;
    };
    edtQuantidade = editaItem("edtQuantidade", "QUANTIDADE", "Qtde Devolvida", 8);
    edtDesconto = editaItem("edtDesconto", "DESCONTO", "Desconto %", 210);
    rgOperacao = new RadioGroup(this, "rgOperacao", this);
    rgOperacao->Caption = "Operação";
    // The position in this list is the operation code that the wizard's rules test, so
    // PreparaContexto can take it straight from ItemIndex.
    rgOperacao->Items = U_DevolucaoMercadoriaAssistente::kOperacoes;
    rgOperacao->Columns = 3;
    rgOperacao->SetItemIndex(0);
    Posiciona(rgOperacao, 8, 296, 790, 76);
    rgParcialIntegral = new RadioGroup(this, "rgParcialIntegral", this);
    rgParcialIntegral->Caption = "Devolução";
    rgParcialIntegral->Items = {"Parcial", "Integral"};
    rgParcialIntegral->Columns = 2;
    // Index 0 is a partial return, 1 a full one; PreparaContexto passes the index on as
    // parcial_integral.
    rgParcialIntegral->SetItemIndex(0);
    Posiciona(rgParcialIntegral, 8, 376, 220, 44);
    cbQuebraPeso = new CheckBox(this, "cbQuebraPeso", this);
    cbQuebraPeso->Caption = "Quebra de Peso";
    Posiciona(cbQuebraPeso, 240, 396, 140, 17);
    B_Devolver = CriaBotaoBarra(*this, ToolBar1, "B_Devolver", "&Devolver", "Devolver os itens pelo assistente");
    B_Devolver->OnClick = [this](Component*) { B_DevolverClick(); };
    Rotulo(this, this, "Label_Devolucoes", "Devoluções do pedido", 8, 428);
    grdDevolucoes = new DBGrid(this, "grdDevolucoes", this);
    grdDevolucoes->SetDataSource(&DS_Devolucoes);
    grdDevolucoes->Columns = {{"ID_DEVOLUCAO_PEDIDO", "Devolução"}, {"DATA_DEVOLUCAO", "Data", 120},
                              {"TIPO_DEVOLUCAO", "Tipo", 40},       {"MOTIVO", "Motivo", 260},
                              {"USUARIO", "Usuário", 100}};
    for (auto& c : grdDevolucoes->Columns) c.ReadOnly = true;
    Posiciona(grdDevolucoes, 8, 444, 790, 110);
    Rotulo(this, this, "Label_Titulos", "Títulos a receber do pedido", 8, 562);
    grdTitulos = new DBGrid(this, "grdTitulos", this);
    grdTitulos->SetDataSource(&DS_Titulos);
    grdTitulos->Columns = {{"NUMERO_TITULO", "Título", 120}, {"DATA_VENCIMENTO", "Vencimento", 100},
                           {"VALOR", "Valor", 100, TextAlign::Right}, {"CODIGO_EMPRESA", "Empresa", 60}};
    for (auto& c : grdTitulos->Columns) c.ReadOnly = true;
    Posiciona(grdTitulos, 8, 578, 790, 110);
    B_Detalhes = CriaBotaoBarra(*this, ToolBar1, "B_Detalhes", "De&talhes", "Detalhes da devolução do título");
    B_Detalhes->OnClick = [this](Component*) { B_DetalhesClick(); };
    B_Historico = CriaBotaoBarra(*this, ToolBar1, "B_Historico", "&Histórico", "Pedido devolvido, somente leitura");
    B_Historico->OnClick = [this](Component*) { B_HistoricoClick(); };
    B_Detalhes->Enabled = B_Historico->Enabled = false;
    Timer_Atualiza = new Timer(this, "Timer_Atualiza");
    Timer_Atualiza->SetInterval(60000);
    // Does nothing until an order is loaded. The items are left alone, so typed quantities survive
    // a refresh.
    Timer_Atualiza->OnTimer = [this](Component*) {
        if (Q_Pedido.Active() && !Q_Pedido.IsEmpty()) {
            AbreDevolucoes();
            AbreTitulos();
        }
    };
}

TF_DevolucaoMercadoria::~TF_DevolucaoMercadoria()
{
    // The shared pointer is cleared when it still names this form's contexto, which dies with the
    // form; a pointer to another context is left alone.
    if (ContextoDevolucaoAtual() == &contexto)
        DefineContextoDevolucao(nullptr);
    DestroyComponents();
}

void TF_DevolucaoMercadoria::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    if (edtPedido->CanFocus())
        edtPedido->SetFocus();
}

void TF_DevolucaoMercadoria::AbreDevolucoes()
{
    Q_Devolucoes.Close();
    Q_Devolucoes.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(edtPedido->Value());
    Q_Devolucoes.Open();
}

// Reopened on the same title.
void TF_DevolucaoMercadoria::AbreTitulos()
{
    // The key is read before Close, since the field has no row afterwards. With no current title
    // Null is kept and no row is searched for.
    const Variant atual = Q_Titulos.Active() && !Q_Titulos.IsEmpty()
                              ? Q_Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant()
                              : Variant::Null();
    Q_Titulos.Close();
    Q_Titulos.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(edtPedido->Value());
    Q_Titulos.Open();
    if (!atual.IsNull())
        Q_Titulos.Locate("SEQUENCIAL_TITULO_RECEBER", atual);
    // Both buttons act on the current title, so they are open only while the list has one.
    B_Detalhes->Enabled = B_Historico->Enabled = !Q_Titulos.IsEmpty();
}

// Clears the items and titles of the previous order before any check, so an empty, invalid or
// unknown number leaves none of them to act on. An empty edit just returns, which lets the clerk
// leave the field; zero, a negative number or an order not found shows a message and aborts.
void TF_DevolucaoMercadoria::edtPedidoExit()
{
    M_Itens.Close();
    Q_Titulos.Close();
    B_Detalhes->Enabled = B_Historico->Enabled = false;
    cbNota->Items.clear();
    lblCliente->Caption = "";
    if (edtPedido->Text().empty())
        return;
    if (edtPedido->Value() <= 0) {
        MessageDlg(U_DevolucaoMercadoria::kPedidoInvalido, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(edtPedido->Value());
    Q_Pedido.Open();
    if (Q_Pedido.IsEmpty()) {
        MessageDlg(U_DevolucaoMercadoria::kPedidoNaoEncontrado, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    lblCliente->Caption = Q_Pedido.FieldByName("CODIGO_CLIENTE").AsString() + " - " +
                          Q_Pedido.FieldByName("RAZAO_SOCIAL").AsString();
    Q_Nota.Close();
    Q_Nota.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(edtPedido->Value());
    Q_Nota.Open();
    for (Q_Nota.First(); !Q_Nota.Eof(); Q_Nota.Next()) cbNota->Items.push_back(Q_Nota.FieldByName("NOTA_SAIDA").AsString());
    if (!cbNota->Items.empty())
        cbNota->SetItemIndex(0);
    Q_Itens.Close();
    Q_Itens.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(edtPedido->Value());
    Q_Itens.Open();
    M_Itens.Close();
    // A copy in memory: edits and deletions here do not reach ITEM_PEDIDO.
    M_Itens.CopyFromDataSet(Q_Itens);
    for (M_Itens.First(); !M_Itens.Eof(); M_Itens.Next()) {
        M_Itens.Edit();
        // Overwrites the discount read from the order, so the return starts at 0 percent until the
        // clerk types one.
        M_Itens.FieldByName("DESCONTO").SetAsFloat(0);
        M_Itens.Post();
    }
    M_Itens.First();
    AbreDevolucoes();
    AbreTitulos();
}

// Builds everything the wizard reads. A fresh context is filled and moved into contexto at the
// end, so concluido and the return number of an earlier run are not carried over. Call it after
// the items with no quantity are gone, as valor_devolucao sums every row left.
void TF_DevolucaoMercadoria::PreparaContexto()
{
    ContextoDevolucao c;
    c.operacao_devolucao = rgOperacao->ItemIndex();
    c.parcial_integral = rgParcialIntegral->ItemIndex();
    c.quebra_peso = cbQuebraPeso->Checked();
    c.sequencial_pedido = Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    // Puts Q_Nota on the invoice chosen in the combo, so the next line reads that invoice's key.
    Q_Nota.Locate("NOTA_SAIDA", Variant(cbNota->Text()));
    c.sequencial_nota_saida = Q_Nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
    // Any row for the order in the distribution table makes this 1; null means none was found.
    c.pedido_distribuido = U_TALVO::RetornaCampo("TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO", "1", "SEQUENCIAL_PEDIDO", "",
                                                 Variant(c.sequencial_pedido))
                                   .IsNull()
                               ? 0
                               : 1;
    c.codigo_empresa = static_cast<int>(Q_Pedido.FieldByName("CODIGO_EMPRESA").AsFloat());
    c.codigo_cliente = Q_Pedido.FieldByName("CODIGO_CLIENTE").AsFloat();
    // The customer is looked up as a supplier by the same CGC; 0 says there is none.
    const Variant fornecedor =
        U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "CODIGO_FORNECEDOR", "CGC", "", Q_Pedido.FieldByName("CGC").AsVariant());
    c.codigo_fornecedor = fornecedor.IsNull() ? 0 : fornecedor.AsFloat();
    for (M_Itens.First(); !M_Itens.Eof(); M_Itens.Next())
        c.valor_devolucao = DecimalSum(c.valor_devolucao,
                                       U_DevolucaoMercadoria::ValorItem(M_Itens.FieldByName("QUANTIDADE").AsFloat(),
                                                                        M_Itens.FieldByName("VALOR_UNITARIO").AsFloat(),
                                                                        M_Itens.FieldByName("DESCONTO").AsFloat()));
    M_Itens.First();
    // The wizard works on this very table, not on a copy, so M_Itens has to stay open until it
    // closes.
    c.itens_devolvidos = &M_Itens;
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsInteger(c.codigo_empresa);
    Q_Parametros.Open();
    c.parametros_financeiros = &Q_Parametros;
    c.sql_titulos = U_Instrucao_Titulo::SelecaoTitulosPedido();
    // The order's open titles; the order goes in as a number, the settlement binds the rest.
    c.sql_titulos_abertos =
        "SELECT V.*, TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA, "
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA, "
        "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO "
        "FROM TALVO_FIN.V_TITULO_RECEBER_ABERTO V "
        "WHERE :EMPRESA IN (0, V.CODIGO_EMPRESA) AND :LOCAL IN (0, V.CODIGO_EMPRESA_LOCAL) "
        "AND V.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER "
        "FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_PEDIDO = " +
        platform::text::FormatFloat("0", c.sequencial_pedido) + ")";
    // Deletes the current row; the wizard's Cancela calls this until the table is empty.
    c.RemoveItemDevolvido = [this] { M_Itens.Delete(); };
    contexto = std::move(c);
}

// Checks order, invoice and items in that turn, then runs the wizard. edtPedidoExit at the end
// reloads the order, because items were deleted here or by a cancelled wizard, and shows a newly
// recorded return.
void TF_DevolucaoMercadoria::B_DevolverClick()
{
    if (!Q_Pedido.Active() || Q_Pedido.IsEmpty() || !M_Itens.Active()) {
        MessageDlg(U_DevolucaoMercadoria::kPedidoInvalido, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (cbNota->Items.empty()) {
        MessageDlg(U_DevolucaoMercadoria::kSemNota, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // Only the items with a returned quantity are returned.
    for (M_Itens.First(); !M_Itens.Eof();)
        if (M_Itens.FieldByName("QUANTIDADE").AsFloat() <= 0)
            M_Itens.Delete();
        else
            M_Itens.Next();
    if (M_Itens.IsEmpty()) {
        MessageDlg(U_DevolucaoMercadoria::kSemItens, MsgDlgType::Warning, mbOK);
        // The loop above has emptied the table, so the items are loaded again before the abort.
        edtPedidoExit();
        platform::db::Abort();
    }
    PreparaContexto();
    // Must precede ShowModal, since the wizard's FormShow asks for the context and throws without
    // one.
    DefineContextoDevolucao(&contexto);
    {
        // The inner block destroys the wizard while the context is still published.
        Owned<TF_DevolucaoMercadoriaAssistente> assistente(Create<TF_DevolucaoMercadoriaAssistente>(this));
        assistente->ShowModal();
    }
    DefineContextoDevolucao(nullptr);
    // The wizard wrote to contexto through the pointer: concluido tells a finished return from a
    // cancelled one.
    if (contexto.concluido)
        MessageDlg(U_DevolucaoMercadoria::kConcluida + platform::text::FormatFloat("0", contexto.id_devolucao_pedido),
                   MsgDlgType::Information, mbOK);
    else
        MessageDlg(U_DevolucaoMercadoria::kCancelada, MsgDlgType::Information, mbOK);
    edtPedidoExit();
}

void TF_DevolucaoMercadoria::B_DetalhesClick()
{
    if (!Q_Titulos.Active() || Q_Titulos.IsEmpty())
        return;
    ContextoAprovacaoDevolucao tela{&Q_Titulos, &Q_Titulos, Timer_Atualiza};
    // AbreTitulos closes and reopens Q_Titulos, which is handed to the detail screen, so the timer
    // has to rest while that screen is open.
    Timer_Atualiza->SetEnabled(false);
    // Switches the timer on again on every way out, exceptions included. As religa is declared
    // before detalhes, the screen is destroyed first and the timer starts after it.
    const struct Religa {
        Timer* t;
        ~Religa() { t->SetEnabled(true); }
    } religa{Timer_Atualiza};
    const Owned<TF_AprovacaoTituloPagarDetalhe> detalhes(Create<TF_AprovacaoTituloPagarDetalhe>(this, &tela));
    detalhes->ShowModal();
}

void TF_DevolucaoMercadoria::B_HistoricoClick()
{
    if (!Q_Titulos.Active() || Q_Titulos.IsEmpty())
        return;
    ContextoHistoricoPedido historico{&Q_Titulos};
    // historico lives on the stack, so Solta withdraws the pointer on every way out, before
    // historico goes out of scope.
    DefineContextoHistoricoPedido(&historico);
    const struct Solta {
        ~Solta() { DefineContextoHistoricoPedido(nullptr); }
    } solta;
    U_AprovacaoTituloPagarDetalhe::AbrePedidoDevolucao(this, Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), true);
}

// C linkage keeps the function's name unmangled and default visibility exports it, so the host can
// look it up by name.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's own window opens the return screen, which no window of the library shows.
TALVO_EXPORT void DevolucaoMercadoria()
{
    const Owned<TF_DevolucaoMercadoria> tela(Create<TF_DevolucaoMercadoria>(nullptr));
    tela->ShowModal();
}
