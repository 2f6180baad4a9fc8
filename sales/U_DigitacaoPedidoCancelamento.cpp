/*
 * Asks for a cancellation reason and then cancels one order, undoing its card payment first.
 * Confirming reads the order's payment data, runs the checkout steps that apply and, only if they
 * all let it through, runs the database block that cancels the order. A refused step is shown in a
 * message and leaves the order as it was; an error raised in a step leaves the confirm handler as
 * an exception. The order number in pedido must be set before the user confirms.
 */
#include "sales/U_DigitacaoPedidoCancelamento.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_CieloCheckout.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <stdexcept>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_DigitacaoPedidoCancelamento> F_DigitacaoPedidoCancelamento;

namespace {

using OperacaoCheckout = std::string (TCieloCheckout::*)(const std::string&, std::string&);

// One call on a checkout of its own; an error raised in it comes again after the step's prefix.
std::string Chama(const char* Prefixo, OperacaoCheckout Operacao, const std::string& Pedido, std::string& Retorno)
{
    try {
        // The checkout object lives for this call only, so no state in it passes from one step to
        // the next.
        TCieloCheckout checkout;
        return (checkout.*Operacao)(Pedido, Retorno);
    } catch (const std::exception& e) {
        // The new error keeps the message but not the original type, so callers can catch it only
        // as a runtime_error or one of its bases.
        throw std::runtime_error(std::string(Prefixo) + "\r" + e.what());
    }
}

// A status other than "OK" stops the cancelling, shown after the step's prefix.
bool Aceita(const char* Prefixo, OperacaoCheckout Operacao, const std::string& Pedido)
{
    // The response body is dropped here; only the status decides.
    std::string retorno;
    const std::string status = Chama(Prefixo, Operacao, Pedido, retorno);
    if (status == "OK")
        return true;
    MessageDlg(std::string(Prefixo) + "\r" + status, MsgDlgType::Error, mbOK);
    return false;
}

}

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Motivo Cancelamento Pedido";
    Width = 420;
    Height = 130;
    B_Sair->Hint = "Fechar tela";
    btnConfirmar = CriaBotaoBarra(*this, ToolBar1, "btnConfirmar", "&Confirmar", "Confirmar o Cancelamento", 80);
    btnConfirmar->OnClick = [this](Component* Sender) { btnConfirmarClick(Sender); };
    lblMotivo = U_DigitacaoPedidoTelas::Cria<Label>(this, "lblMotivo", this, 8, 44, 80, 14, "Motivo");
    cmbMotivo = U_DigitacaoPedidoTelas::Cria<DBLookupComboBox>(this, "cmbMotivo", this, 8, 60, 390, 21);
    cmbMotivo->SetListSource(&dsMotivo);
    cmbMotivo->SetKeyField("SEQUENCIAL_MOTIVO_CANCELAMENTO");
    cmbMotivo->SetListField("DESCRICAO");
    // The UNION adds a blank row with key 0 that stands for "nothing chosen"; reason 1 is never
    // offered.
    Q_Motivo.SQL().SetStrings({"SELECT /*PRG# 0263*/ SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO ",
                               "  FROM TALVO_VEN.MOTIVO_CANCELAMENTO ",
                               " WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1 ",
                               "UNION ",
                               "SELECT 0 SEQUENCIAL_MOTIVO_CANCELAMENTO, ' ' DESCRICAO FROM DUAL ",
                               " ORDER BY 1"});
    // The LEFT JOIN keeps an order without a charge type in the result; its TIPO is then null.
    Q_Pedido.SQL().SetStrings({"SELECT /*PRG# 0263*/ P.ID_LINK, P.ORDER_NUMBER_LINK, E.TIPO, E.TIPO_INTEGRACAO_API ",
                               "  FROM TALVO_VEN.PEDIDO P ",
                               "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA ",
                               " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
}

void TF_DigitacaoPedidoCancelamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    btnConfirmar->Left = 1;
    B_Sair->Left = btnConfirmar->Left + btnConfirmar->Width;
    // Closing first makes each showing read the reasons again.
    Q_Motivo.Close();
    Q_Motivo.Open();
    // Starts on the blank row, so a reason has to be picked deliberately.
    cmbMotivo->SetKeyValue(Variant(0));
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(Component*)
{
    // Null and the blank row's 0 are both refused, and the form stays open for another try.
    const Variant motivo = cmbMotivo->KeyValue();
    if (motivo.IsNull() || motivo.AsInteger() == 0) {
        MessageDlg("É Necessário Informar o Motivo de Cancelamento!", MsgDlgType::Warning, mbOK);
        return;
    }
    // The payment goes first because the block commits by itself and can't be rolled back
    // afterwards. The format "0" gives the number without decimals, so 1234.0 becomes "1234".
    if (CancelaPagamentoCartao(platform::text::FormatFloat("0", pedido)))
        U_DigitacaoPedidoSQL::Executa({"BEGIN /*PRG# 0263*/ ",
                                       "  TALVO_VEN.PKG_PEDIDO.CANCELAR(:sequencial_pedido, :data, :sequencial_motivo); ",
                                       "  COMMIT; ",
                                       "END;"},
                                      {{"sequencial_pedido", Variant(pedido)},
                                       {"data", Variant(U_TALVO::DataHoraServidor())},
                                       {"sequencial_motivo", Variant(motivo.AsFloat())}});
    // Reached after a refused payment step too, so closing doesn't mean the order was cancelled.
    Close();
}

// Returns true when the order may be cancelled, which includes the cases with no card payment to
// undo.
bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const std::string& APedido)
{
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsString(APedido);
    Q_Pedido.Open();
    // Reads null as an empty string, so the tests below treat both alike.
    auto texto = [this](const char* Campo) {
        const auto& f = Q_Pedido.FieldByName(Campo);
        return f.IsNull() ? std::string() : f.AsString();
    };
    if (Q_Pedido.IsEmpty() || texto("TIPO") != "CT")
        return true;
    // Null is tested before the conversion; a "CT" order goes on only with integration type 1.
    if (Q_Pedido.FieldByName("TIPO_INTEGRACAO_API").IsNull() || Q_Pedido.FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1) {
        MessageDlg("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.", MsgDlgType::Warning, mbOK);
        return false;
    }
    // Without a link there is nothing to cancel or delete at the checkout.
    if (texto("ID_LINK").empty())
        return true;
    std::string numero = texto("ORDER_NUMBER_LINK");
    // With no stored order number, the checkout is asked for it. A status other than "OK" isn't
    // shown: the number stays empty and only the link is deleted.
    if (numero.empty()) {
        std::string retorno;
        if (Chama("Erro cancelamento Cielo (ConsultarPagamentoIDLink) ", &TCieloCheckout::ConsultarPagamentoIDLink,
                  APedido, retorno) == "OK")
            numero = TCieloCheckout::getCamposJsonString(retorno, "orderNumber");
    }
    // The number only decides whether there is a transaction to cancel; the call itself receives
    // the order's own number. A refusal returns before the link is deleted.
    if (!numero.empty() &&
        !Aceita("Erro cancelamento Cielo (CancelarTransacao) ", &TCieloCheckout::CancelarTransacao, APedido))
        return false;
    return Aceita("Erro cancelamento Cielo(ExcluirLinkPagamento) ", &TCieloCheckout::ExcluirLinkPagamento, APedido);
}
