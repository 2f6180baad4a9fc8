// The card payment link of the order record: requested before the order is closed, withdrawn
// while no payment exists.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "sales/U_CieloCheckout.h"
#include "sales/U_DigitacaoPedidoTelas.h"
#include "sales/U_HistoricoTransacaoPagamento.h"

#include <stdexcept>

using platform::text::Variant;

namespace {

using Operacao = std::string (TCieloCheckout::*)(const std::string&, std::string&);

// One checkout call; a failure reaches the caller with the service's prefix.
void ChamaCheckout(Operacao Chamada, const Variant& Pedido)
{
    // The throw for a result other than "OK" sits inside the same try, so a refused call and an
    // exception from the checkout both end up in the catch below and carry the same prefix. A
    // result of "X" reaches the caller as the prefix followed by "X".
    try {
        TCieloCheckout checkout;
        std::string retorno;
        // Only the returned text decides success; the second output argument is required by the
        // signature and is not read here.
        const std::string resultado = (checkout.*Chamada)(Pedido.AsString(), retorno);
        if (resultado != "OK")
            throw std::runtime_error(resultado);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Erro ao comunicar com a Cielo \r") + e.what());
    }
}

}

// Reopening with the order's current ID_ESPECIE_COBRANCA keeps EspecieCheckout from judging a row
// left over from another order or an earlier choice.
void TF_DigitacaoPedidoDetalhe::AbreEspecieCobranca()
{
    Q_EspecieCobranca.Close();
    Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").AsVariant());
    Q_EspecieCobranca.Open();
}

// Reads the row that is already open, so AbreEspecieCobranca has to run first. The empty and null
// tests come before the values they guard.
bool TF_DigitacaoPedidoDetalhe::EspecieCheckout()
{
    return !Q_EspecieCobranca.IsEmpty() && Q_EspecieCobranca.FieldByName("TIPO").AsString() == "CT" &&
           !Q_EspecieCobranca.FieldByName("TIPO_INTEGRACAO_API").IsNull() &&
           Q_EspecieCobranca.FieldByName("TIPO_INTEGRACAO_API").AsInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao()
{
    // A header still being edited is saved first, because the query below reads the stored order
    // and the checkout receives only its key. Altera then puts the record back into editing for
    // the user.
    if (EmEdicaoCabecalho()) {
        Grava();
        Altera();
    }
    AbreEspecieCobranca();
    if (!EspecieCheckout())
        return;
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    // A close that failed after its link was created keeps that link.
    if (!U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.PEDIDO ",
                                 " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND ID_LINK IS NOT NULL ",
                                 "   AND CARTAO_SITUACAO = 'P'"},
                                {{"SEQUENCIAL_PEDIDO", pedido}})
             .IsNull())
        return;
    ChamaCheckout(&TCieloCheckout::CriarLinkPagamento, pedido);
}

void TF_DigitacaoPedidoDetalhe::ExcluiSuperLinkCartao()
{
    AbreEspecieCobranca();
    // This test is wider than EspecieCheckout: the refusal below also protects card orders whose
    // billing kind has no checkout integration.
    if (Q_EspecieCobranca.IsEmpty() || Q_EspecieCobranca.FieldByName("TIPO").AsString() != "CT")
        return;
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    const Variant pago =
        U_TALVO::RetornaCampo("TALVO_VEN.PEDIDO", "ORDER_NUMBER_LINK", "SEQUENCIAL_PEDIDO", "", pedido);
    // Null and empty text both mean that no payment was requested. The check precedes the
    // withdrawal so that a paid order keeps its link.
    if (!pago.IsNull() && !pago.AsString().empty())
        throw std::runtime_error("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui "
                                 "Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de "
                                 "Pré-Autorização para a Operadora do Cartão!");
    // Without the integration there is no link to withdraw, and the order may be changed.
    if (!EspecieCheckout())
        return;
    ChamaCheckout(&TCieloCheckout::ExcluirLinkPagamento, pedido);
}

void TF_DigitacaoPedidoDetalhe::CriaPainelSituacaoPagamento()
{
    using U_DigitacaoPedidoTelas::Cria;
    pnlSituacaoPagamento = Cria<platform::ui::Panel>(this, "pnlSituacaoPagamento", gbSituacaoCliente, 4, 112, 222, 50);
    // Starts hidden; MostraPainelSituacaoPagamento decides when it appears.
    pnlSituacaoPagamento->Visible = false;
    Cria<platform::ui::Label>(this, "lblSituacaoPagamento", pnlSituacaoPagamento, 4, 2, 140, 14, "Situação Pagamento");
    auto* situacao = Cria<platform::ui::DBText>(this, "txtSituacaoPagamento", pnlSituacaoPagamento, 4, 22, 180, 14);
    situacao->SetDataSource(&DS_Pedido);
    situacao->SetDataField("DESCRICAO_CARTAO_SITUACAO");
    btnSituacaoPagamento = Cria<platform::ui::SpeedButton>(this, "btnSituacaoPagamento", pnlSituacaoPagamento, 190, 18, 26, 22, "...");
    btnSituacaoPagamento->Hint = "Consultar Histórico das Transações de Pagamento";
    btnSituacaoPagamento->OnClick = [this](platform::ui::Component* Sender) { btnSituacaoPagamentoClick(Sender); };
}

void TF_DigitacaoPedidoDetalhe::MostraPainelSituacaoPagamento()
{
    // The panel must already have been created by CriaPainelSituacaoPagamento. The table is tested
    // for existence and for being open before its field is read.
    pnlSituacaoPagamento->Visible = MainTable && MainTable->Active() &&
                                    MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT";
}

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(platform::ui::Component*)
{
    MostraHistoricoTransacaoPagamento(this, MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
}
