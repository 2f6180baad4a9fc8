/*
 * Lets the user enter one item of a share with its weight as well as its quantity and price.
 * Leaving the product field checks the product and fills in a missing price from the order.
 * Leaving the quantity field proposes a weight by the average chosen in the owner window's
 * RadioGroup_Peso. Both handlers write into the owner window's Q_ItemDistribuicao, which the new
 * weight field edits too, so a proposal shows up there and can be typed over.
 */
#include "billing/U_DistribuicaoZidovuveDetalhePeso.h"

#include "billing/U_DistribuicaoZidovuvePeso.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

TF_DistribuicaoZidovuveDetalhePeso::TF_DistribuicaoZidovuveDetalhePeso(Component* AOwner,
                                                                       TF_DistribuicaoZidovuvePeso& AJanela,
                                                                       std::string AName)
    : TF_DistribuicaoZidovuveDetalhe(AOwner, AJanela, std::move(AName)), JanelaPeso(AJanela)
{
    DefineDisponivel(U_DistribuicaoZidovuvePeso::SQL_Disponivel());
    // NVL gives 0 when nothing of the product has been split yet, a case PropoePeso tests for.
    Q_PesoDistribuido.SQL().Add("SELECT NVL(SUM(DI.PESO_ZIDOVUVE), 0) PESO_DISTRIBUIDO");
    Q_PesoDistribuido.SQL().Add("  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI");
    Q_PesoDistribuido.SQL().Add("  JOIN TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D ON D.ID_DISTRIBUICAO_ZIDOVUVE = DI.ID_DISTRIBUICAO_ZIDOVUVE");
    Q_PesoDistribuido.SQL().Add("  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = DI.SEQUENCIAL_PRODUTO");
    Q_PesoDistribuido.SQL().Add(" WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    Height = 230;
    Label_Peso = new Label(this, "Label_Peso", DBEdit_Quantidade->Parent());
    Label_Peso->Caption = "Peso";
    U_DistribuicaoZidovuve::Posiciona(Label_Peso, 8, 99, 90, 13);
    DBEdit_Peso = new DBEdit(this, "DBEdit_Peso", DBEdit_Quantidade->Parent());
    DBEdit_Peso->SetDataSource(&AJanela.DS_ItemDistribuicao);
    DBEdit_Peso->SetDataField("PESO_ZIDOVUVE");
    U_DistribuicaoZidovuve::Posiciona(DBEdit_Peso, 100, 96, 90, 21);
    DBEdit_Peso->TabStop = true;
    DBEdit_Peso->TabOrder = 3;
    DBEdit_Valor->Enabled = true;
    // Enter in the price field presses B_Novo, so items can be keyed in one after another without
    // the mouse.
    DBEdit_Valor->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_RETURN)
            B_Novo->Click();
    };
}

void TF_DistribuicaoZidovuveDetalhePeso::DBEdit_ProdutoExit(Component*)
{
    if (mostrando_)
        return;
    auto& item = Janela.Q_ItemDistribuicao;
    const std::string codigo = item.FieldByName("CODIGO_PRODUTO").AsString();
    // Leaving the product blank is the way out: the pending record is dropped and the window
    // closes.
    if (codigo.empty()) {
        item.Cancel();
        Close();
        return;
    }
    ConfereProduto(item);
    // A price already on the item is kept; only a zero one is looked up.
    if (item.FieldByName("VALOR_UNITARIO").AsFloat() != 0)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("SELECT I.VALOR_UNITARIO FROM TALVO_VEN.ITEM_PEDIDO I");
    q.SQL().Add("  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
    q.SQL().Add(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND PR.CODIGO_PRODUTO LIKE :CODIGO ESCAPE '\\'");
    // When the order has the product on several lines, the first line's price is taken.
    q.SQL().Add(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Janela.Pedido());
    // The code is compared with LIKE, so PadraoLiteral and the ESCAPE clause go together to keep
    // its wildcard characters literal.
    q.ParamByName("CODIGO").SetAsString(U_DistribuicaoZidovuve::PadraoLiteral(codigo));
    q.Open();
    if (!q.IsEmpty())
        item.FieldByName("VALOR_UNITARIO").SetValue(q.Fields()[0].AsVariant());
}

void TF_DistribuicaoZidovuveDetalhePeso::DBEdit_QuantidadeExit(Component*)
{
    if (mostrando_)
        return;
    VerificaQuantidade(false);
    PropoePeso();
}

// Runs each time the quantity field is left, and replaces a weight already typed once both checks
// below pass.
void TF_DistribuicaoZidovuveDetalhePeso::PropoePeso()
{
    auto& item = Janela.Q_ItemDistribuicao;
    Q_PesoDistribuido.Close();
    Q_PesoDistribuido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Janela.Pedido());
    Q_PesoDistribuido.ParamByName("CODIGO_PRODUTO").SetValue(item.FieldByName("CODIGO_PRODUTO").AsVariant());
    Q_PesoDistribuido.Open();
    // With no weight of this product split in the order yet, the weight field is left as it
    // stands.
    if (Q_PesoDistribuido.FieldByName("PESO_DISTRIBUIDO").AsFloat() <= 0)
        return;
    // The averages of the item's own product, not of whatever row the list shows.
    auto& lista = Janela.Q_Produto;
    if (!lista.Locate("SEQUENCIAL_PRODUTO", item.FieldByName("SEQUENCIAL_PRODUTO").AsVariant()))
        return;
    // With choice 1, quantity 4 and a shipped average of 20, the weight becomes 80.
    item.FieldByName("PESO_ZIDOVUVE")
        .SetAsFloat(U_DistribuicaoZidovuvePeso::PesoProposto(JanelaPeso.RadioGroup_Peso->ItemIndex(), QuantidadeDigitada(),
                                                            lista.FieldByName("PESO_MEDIO_PRODUTO").AsFloat(),
                                                            lista.FieldByName("PESO_MEDIO_EMBARCADO").AsFloat(),
                                                            lista.FieldByName("PESO_MEDIO_DISTRIBUIR").AsFloat()));
}

