/*
 * Cuts a quantity from the item on which the open order record stands. The constructor binds the
 * display texts to that record's item data source, FormShow sets the number formats by the item's
 * unit type, and the cut button checks quantity, justification and remaining limit before one
 * database block books the cut and the window closes. The menu entry and the Enter and Tab keys go
 * through the same button, so the checks exist in one place.
 */
#include "sales/U_DigitacaoPedidoCorteProduto.h"

#include "core/C_Global_Form.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoControles.h"

#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::text::Variant;

ComponentRef<TF_DigitacaoPedidoCorteProduto> F_DigitacaoPedidoCorteProduto;

namespace U_DigitacaoPedidoCorteProduto {

bool CorteExcedeOriginal(double Quantidade, double QuantidadeOriginal, double QuantidadeCorte)
{
    // In thousandths, the precision of the quantities, so that the exact rest passes.
    return std::llround(Quantidade * 1000) > std::llround((QuantidadeOriginal - QuantidadeCorte) * 1000);
}

}

namespace {

// The way FormShow and the cut reach the order record; an exception with a clear text replaces the
// use of an empty reference.
TF_DigitacaoPedidoDetalhe& Detalhe()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("O corte de produto só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe;
}

// A quantity never filled in counts as 0, so the limit check can calculate with it.
double Numero(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? 0.0 : Campo.AsFloat();
}

}

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Cortar Produto do Pedido";
    Width = 460;
    Height = 330;
    btnCortarProduto = CriaBotaoBarra(*this, ToolBar1, "btnCortarProduto", "&Cortar Produto", "Cortar Produto", 100);
    btnCortarProduto->OnClick = [this](Component*) { btnCortarProdutoClick(); };
    CortarProduto1 = new MenuItem(this, "CortarProduto1");
    CortarProduto1->Caption = "Cortar Produto";
    CortarProduto1->OnClick = [this](Component*) { btnCortarProduto->Click(); };
    PopupMenu3->Add(CortarProduto1);
    auto* painel = new Panel(this, "pnCorte", this);
    painel->Align = AlignMode::Client;
    // The window can be constructed without the order record, leaving the texts unbound; showing
    // it then is what fails, in Detalhe().
    platform::db::DataSource* itens = F_DigitacaoPedidoDetalhe ? &F_DigitacaoPedidoDetalhe->DSQ_Item_Pedido : nullptr;
    // Each row holds a reference to the member pointer, so the loop below both creates the control
    // and stores it in the class.
    const struct {
        DBText*& texto;
        const char* nome;
        const char* titulo;
        const char* campo;
        int esquerda, topo, largura;
    } campos[] = {
        {txtCodigoProduto, "txtCodigoProduto", "Produto", "CODIGO_PRODUTO", 150, 12, 66},
        {txtNome, "txtNome", "", "NOME", 220, 12, 220},
        {txtQuantidade, "txtQuantidade", "Quantidade", "QUANTIDADE", 150, 36, 100},
        {txtValorUnitario, "txtValorUnitario", "Valor Unitário", "VALOR_UNITARIO", 150, 60, 100},
        {txtQuantidadeOriginal, "txtQuantidadeOriginal", "Quantidade Original", "QUANTIDADE_ORIGINAL", 150, 84, 100},
        {txtQuantidadeCorte, "txtQuantidadeCorte", "Quantidade Já Cortada", "QUANTIDADE_CORTE", 150, 108, 100},
    };
    for (const auto& c : campos) {
        // The product name has no title, as it stands right beside the product code.
        if (*c.titulo) {
            Cria<Label>(this, std::string("lbl_") + c.nome, painel, 8, c.topo, 140, 14)->Caption = c.titulo;
        }
        c.texto = Cria<DBText>(this, c.nome, painel, c.esquerda, c.topo, c.largura, 14);
        c.texto->SetDataSource(itens);
        c.texto->SetDataField(c.campo);
    }
    // The unit text is repeated beside three of the quantities, on the same rows (36, 84 and 108)
    // as in the table above.
    for (const auto& [nome, topo] : {std::pair{"txtUnidadeQuantidade", 36}, {"txtUnidadeOriginal", 84},
                                     {"txtUnidadeCorte", 108}}) {
        auto* unidade = Cria<DBText>(this, nome, painel, 256, topo, 80, 14);
        unidade->SetDataSource(itens);
        unidade->SetDataField("DESC_UNIDADE");
    }
    Cria<Label>(this, "lblQuantidadeCortar", painel, 8, 136, 140, 14)->Caption = "Quantidade à Cortar";
    edtQuantidadeCortar = Cria<NumEdit>(this, "edtQuantidadeCortar", painel, 150, 132, 100, 21);
    Cria<Label>(this, "lblJustificativa", painel, 8, 162, 140, 14)->Caption = "Justificativa";
    mmJustificativa = Cria<Memo>(this, "mmJustificativa", painel, 8, 178, 430, 80);
    mmJustificativa->MaxLength = 100;
    OnKeyDown = [this](Component*, int& Key, ShiftState) { FormKeyUp(Key); };
}

void TF_DigitacaoPedidoCorteProduto::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    auto& itens = Detalhe().Q_Item_Pedido;
    // Unit type "P" is shown with three decimals and other types as whole numbers: 12.5 reads
    // 12.500 for "P".
    const bool peso = itens.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P";
    const char* formato = peso ? "###,##0.000" : "###,##0";
    // These fields belong to the order record's own item query, so the format also reaches other
    // controls that show them there.
    for (const char* campo : {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"})
        itens.FieldByName(campo).DisplayFormat = formato;
    edtQuantidadeCortar->DisplayFormat = peso ? "#,##0.000" : "#,##0";
    // Clears a quantity left from an earlier showing, so that it cannot be cut again by a key
    // press.
    edtQuantidadeCortar->SetText("");
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick()
{
    // A disabled button also stops the menu entry, which gets here through the button.
    if (!btnCortarProduto->Enabled)
        return;
    auto& itens = Detalhe().Q_Item_Pedido;
    const double quantidade = edtQuantidadeCortar->Value();
    if (quantidade <= 0) {
        MessageDlg("A quantidade à cortar deve ser maior que zero!", MsgDlgType::Information, mbOK);
        return;
    }
    if (mmJustificativa->Text().empty()) {
        MessageDlg("A Justificativa deve ser preenchida!", MsgDlgType::Information, mbOK);
        if (mmJustificativa->CanFocus())
            mmJustificativa->SetFocus();
        return;
    }
    // The limit is what the original quantity leaves after earlier cuts, not the item's present
    // quantity.
    if (U_DigitacaoPedidoCorteProduto::CorteExcedeOriginal(quantidade, Numero(itens.FieldByName("QUANTIDADE_ORIGINAL")),
                                                           Numero(itens.FieldByName("QUANTIDADE_CORTE")))) {
        MessageDlg("Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do "
                   "item do pedido!",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    // The first update lowers the quantity, never below 0, and the second books the cut in
    // replication mode. The order counts: EXPEDIDO is decided on the reduced quantity, so 10 less
    // 4 leaves 6 and gives 0, while 10 less 10 leaves 0 and gives 1. Replication mode is switched
    // off on the error path too, and an error leaves the block before its COMMIT.
    U_DigitacaoPedidoSQL::Executa(
        {"BEGIN ",
         "  UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE = GREATEST(NVL(QUANTIDADE, 0) - :CORTE, 0) ",
         "   WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM; ",
         "  BEGIN ",
         "    TALVO.PKG_RPL.ENABLE_REPLICATION_MODE; ",
         "    UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = 0, DATA_CORTE = SYSDATE, USUARIO_CORTE = USER, ",
         "           QUANTIDADE_CORTE = NVL(QUANTIDADE_CORTE, 0) + :CORTE, JUSTIFICATIVA_CORTE = :JUSTIFICATIVA, ",
         "           EXPEDIDO = DECODE(QUANTIDADE, 0, 1, 0) ",
         "     WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM; ",
         "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE; ",
         "  EXCEPTION WHEN OTHERS THEN ",
         "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE; ",
         "    RAISE; ",
         "  END; ",
         "  COMMIT; ",
         "END;"},
        {{"CORTE", Variant(quantidade)},
         {"JUSTIFICATIVA", Variant(mmJustificativa->Text())},
         {"ITEM", itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}});
    Close();
}

// Until both inputs are filled, Enter and Tab do nothing here and keep their usual effect of
// moving through the window.
void TF_DigitacaoPedidoCorteProduto::FormKeyUp(int& Key)
{
    if ((Key == VK_RETURN || Key == VK_TAB) && edtQuantidadeCortar->Value() > 0 && !mmJustificativa->Text().empty())
        btnCortarProduto->Click();
}
