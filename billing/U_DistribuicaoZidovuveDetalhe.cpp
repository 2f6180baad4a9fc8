/*
 * Runs the entry of one product within a share, editing the item row held by the window's
 * Q_ItemDistribuicao through data-bound controls. Leaving the product field, or picking a product
 * from the search, opens the availability query for that code, copies the product's data into the
 * row, limits the quantity and fills in the unit value. Leaving the quantity field repeats the
 * limit against the availability opened last. Dialog and window share the field quantidade, the
 * item's former quantity, which counts as available until the product code changes.
 */
#include "billing/U_DistribuicaoZidovuveDetalhe.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/text/NumberFormat.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using namespace U_DistribuicaoZidovuve;
using platform::db::Query;
using platform::text::Variant;

TF_DistribuicaoZidovuveDetalhe::TF_DistribuicaoZidovuveDetalhe(Component* AOwner, TF_DistribuicaoZidovuve& AJanela,
                                                               std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Janela(AJanela)
{
    Caption = "Detalhes Distribuição";
    Width = 480;
    Height = 200;
    // Sets the query text before any handler can open Q_Produto; the product search is built from
    // the same lines.
    DefineDisponivel(SQL_Disponivel());

    auto* painel = new Panel(this, "Panel1", this);
    painel->Align = AlignMode::Client;
    auto rotulo = [&](const char* nome, const char* legenda, int top) {
        auto* l = new Label(this, nome, painel);
        l->Caption = legenda;
        Posiciona(l, 8, top + 3, 90, 13);
        return l;
    };
    // The edits are bound to the window's item dataset, so the checks below read and correct the
    // row itself, not the text of the controls.
    auto campo = [&](const char* nome, const char* coluna, int top) {
        auto* e = new DBEdit(this, nome, painel);
        e->SetDataSource(&Janela.DS_ItemDistribuicao);
        e->SetDataField(coluna);
        Posiciona(e, 100, top, 90, 21);
        e->TabStop = true;
        return e;
    };
    Label_Produto = rotulo("Label_Produto", "Produto", 12);
    DBEdit_Produto = campo("DBEdit_Produto", "CODIGO_PRODUTO", 12);
    DBEdit_Produto->TabOrder = 0;
    b_produto = new SpeedButton(this, "b_produto", painel);
    b_produto->Caption = "...";
    b_produto->Hint = "Pesquisar [F3]";
    Posiciona(b_produto, 192, 12, 23, 21);
    DBText_Descricao = new DBText(this, "DBText_Descricao", painel);
    DBText_Descricao->SetDataSource(&Janela.DS_ItemDistribuicao);
    DBText_Descricao->SetDataField("DESCRICAO");
    Posiciona(DBText_Descricao, 220, 15, 240, 13);
    Label_Quantidade = rotulo("Label_Quantidade", "Quantidade", 40);
    DBEdit_Quantidade = campo("DBEdit_Quantidade", "QUANTIDADE", 40);
    DBEdit_Quantidade->TabOrder = 1;
    Label_Valor = rotulo("Label_Valor", "Valor Unitário", 68);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR_UNITARIO", 68);
    DBEdit_Valor->TabOrder = 2;
    // The unit value is not typed: leaving the product field fills it from the order.
    DBEdit_Valor->Enabled = false;
    FirstTabField = DBEdit_Produto;

    // The handlers go through lambdas to virtual methods, so an override in a derived dialog is
    // the one that runs.
    DBEdit_Produto->OnExit = [this](Component* s) { DBEdit_ProdutoExit(s); };
    DBEdit_Quantidade->OnExit = [this](Component* s) { DBEdit_QuantidadeExit(s); };
    DBEdit_Produto->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b_produto->Click();
    };
    b_produto->OnClick = [this](Component* s) { b_produtoClick(s); };
}

// Destroying the components in this body lets them go while this class's own members still exist;
// by the time the base destructor runs those members are gone.
TF_DistribuicaoZidovuveDetalhe::~TF_DistribuicaoZidovuveDetalhe() { DestroyComponents(); }

bool TF_DistribuicaoZidovuveDetalhe::AbreDisponivel(const Variant& Codigo)
{
    // Closed first so that the query runs again with the new parameters instead of keeping the
    // rows of the former code.
    Q_Produto.Close();
    Q_Produto.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Janela.Pedido());
    Q_Produto.ParamByName("CODIGO_PRODUTO").SetValue(Codigo);
    Q_Produto.Open();
    return !Q_Produto.IsEmpty();
}

double TF_DistribuicaoZidovuveDetalhe::Disponivel() const
{
    // A closed or empty query counts as nothing available, so no field is read without a row.
    return Q_Produto.Active() && !Q_Produto.IsEmpty() ? Q_Produto.FieldByName("QUANTIDADE").AsFloat() : 0.0;
}

double TF_DistribuicaoZidovuveDetalhe::QuantidadeDigitada() const
{
    return Janela.Q_ItemDistribuicao.FieldByName("QUANTIDADE").AsFloat();
}

void TF_DistribuicaoZidovuveDetalhe::FormShow(Component* Sender)
{
    // The focus moves of the show leave the fields of the former row: their checks do not run.
    mostrando_ = true;
    // The destructor clears the flag on every way out, including an exception; a flag left set
    // would switch off both exit checks.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{mostrando_};
    TF_DetailGrid2::FormShow(Sender);
    auto& item = Janela.Q_ItemDistribuicao;
    if (Janela.quantidade != 0)
        DBEdit_Quantidade->SetFocus();
    else
        DBEdit_Produto->SetFocus();
    // An existing item starts on the quantity field, so its availability is opened here; the
    // quantity check would otherwise have no row for this product to compare with.
    if (Janela.quantidade > 0)
        AbreDisponivel(item.FieldByName("CODIGO_PRODUTO").AsVariant());
    produto_anterior = item.FieldByName("CODIGO_PRODUTO").AsString();
}

void TF_DistribuicaoZidovuveDetalhe::DBEdit_ProdutoExit(Component*)
{
    if (mostrando_)
        return;
    auto& item = Janela.Q_ItemDistribuicao;
    const std::string codigo = item.FieldByName("CODIGO_PRODUTO").AsString();
    // The former quantity belongs to the former product. Once the code differs from the one shown
    // at the start, the allowance is only what is available of the new product.
    if (codigo != produto_anterior)
        Janela.quantidade = 0;
    // An empty code abandons the entry: pending changes are cancelled and the dialog closes before
    // any lookup.
    if (codigo.empty()) {
        item.CancelUpdates();
        Close();
        return;
    }
    // This first comparison leaves out the former quantity; VerificaQuantidade adds it. With 4
    // available, 3 before and 6 typed, 4 - 6 is negative, but 6 is within 4 + 3 = 7 and stays.
    if (ConfereProduto(item) && Disponivel() - QuantidadeDigitada() < 0)
        VerificaQuantidade(true);
    item.FieldByName("VALOR_UNITARIO").SetValue(MaiorValorUnitario(codigo));
}

bool TF_DistribuicaoZidovuveDetalhe::ConfereProduto(platform::db::Dataset& Item)
{
    if (!AbreDisponivel(Item.FieldByName("CODIGO_PRODUTO").AsVariant())) {
        MessageDlg(kProdutoForaLista, MsgDlgType::Warning, mbOK);
        DBEdit_Produto->SetFocus();
        return false;
    }
    // A listed product with nothing left still returns true, but its description, key and unit are
    // not copied.
    if (Disponivel() > 0) {
        Item.FieldByName("DESCRICAO").SetValue(Q_Produto.FieldByName("DESCRICAO").AsVariant());
        Item.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
        Item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(Q_Produto.FieldByName("CODIGO_UNIDADE_MEDIDA").AsVariant());
    }
    return true;
}

Variant TF_DistribuicaoZidovuveDetalhe::MaiorValorUnitario(const std::string& Codigo) const
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT MAX(I.VALOR_UNITARIO) FROM TALVO_VEN.ITEM_PEDIDO I");
    q.SQL().Add("  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
    q.SQL().Add(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    // A product counts by its own code only when it has no composition; a composed one counts
    // through its parts. If the order has part A at 10 and a composed product containing A at 12,
    // the result for A is 12.
    q.SQL().Add("   AND ((PR.CODIGO_PRODUTO LIKE :CODIGO ESCAPE '\\'");
    q.SQL().Add("         AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO CO WHERE CO.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO))");
    q.SQL().Add("     OR EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO CO");
    q.SQL().Add("                  JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO");
    q.SQL().Add("                 WHERE CO.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO AND PF.CODIGO_PRODUTO LIKE :CODIGO ESCAPE '\\'))");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Janela.Pedido());
    q.ParamByName("CODIGO").SetAsString(PadraoLiteral(Codigo));
    q.Open();
    // MAX without grouping gives one row even when nothing matches, so the first field can be read
    // directly; it is then Null.
    return q.Fields()[0].AsVariant();
}

void TF_DistribuicaoZidovuveDetalhe::VerificaQuantidade(bool Plana)
{
    // With 4 available and 3 before, 7 is the limit: typing 9 shows the message and writes 7 to
    // the row. Plana only selects the kind of message box.
    const double permitida = QuantidadePermitida(Disponivel(), Janela.quantidade);
    if (QuantidadeDigitada() <= permitida)
        return;
    const std::string mensagem = kQuantidadeMaior + platform::text::FloatToStr(permitida);
    if (Plana)
        MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
    else
        ShowMessage(mensagem);
    Janela.Q_ItemDistribuicao.FieldByName("QUANTIDADE").SetAsFloat(permitida);
}

void TF_DistribuicaoZidovuveDetalhe::DBEdit_QuantidadeExit(Component*)
{
    if (!mostrando_)
        VerificaQuantidade(true);
}

void TF_DistribuicaoZidovuveDetalhe::DefineDisponivel(std::vector<std::string> SQL)
{
    disponivel_ = std::move(SQL);
    Q_Produto.SQL().SetStrings(disponivel_);
}

std::string TF_DistribuicaoZidovuveDetalhe::SQL_PesquisaProduto() const
{
    std::string sql = "SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\", QUANTIDADE \"Quantidade\" FROM (\n";
    // Each line naming the code parameter is dropped whole, so in the availability SQL that filter
    // must stand on lines that hold nothing else the query needs.
    for (const auto& linha : disponivel_)
        if (linha.find(":CODIGO_PRODUTO") == std::string::npos)
            sql += linha + "\n";
    // The search receives plain SQL text, so the order's key is written into it in place of the
    // parameter.
    return U_TALVO::SubstituiTexto(sql + ")", ":SEQUENCIAL_PEDIDO", platform::text::FloatToStr(Janela.Pedido()));
}

void TF_DistribuicaoZidovuveDetalhe::b_produtoClick(Component*)
{
    const Variant escolha = F_PesquisaGlobal2->Open(SQL_PesquisaProduto(), 1, 2, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    auto& item = Janela.Q_ItemDistribuicao;
    // A row being browsed must enter edit mode before a field is set; one already being inserted
    // or edited keeps its state.
    if (item.State() == platform::db::DatasetState::Browse)
        item.Edit();
    item.FieldByName("CODIGO_PRODUTO").SetValue(escolha);
    // Setting the field from code does not leave the control, so the exit handler is called
    // directly to apply the same checks and unit value as for a typed code.
    DBEdit_ProdutoExit(DBEdit_Produto);
}
