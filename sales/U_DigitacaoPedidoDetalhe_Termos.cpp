// The order's commercial terms: the payment condition is chosen only before the first item; the
// charge species' exit checks it against the condition, the client and the agent, and fills its
// description, type and least instalment.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "sales/U_DigitacaoPedido.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento()
{
    const bool semItens = QuantidadeItensPedido(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()) == 0;
    DBEditCondicao->Enabled = semItens;
    DBEditCondicao->Color = semItens ? clWindow : clMenu;
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit()
{
    const bool editando = MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert;
    const auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    if (platform::text::Trim(DBEditEspecie->Text()).empty()) {
        if (editando)
            for (const char* campo : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
                h(campo).Clear();
        return;
    }
    const Variant especie = h("ID_ESPECIE_COBRANCA").AsVariant();
    if (Numero(especie) == 0 || !U_TALVO::RegistroAlterado(MainTable))
        return;
    const auto recusa = [this](const std::string& Mensagem) {
        MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
        if (DBEditEspecie->CanFocus())
            DBEditEspecie->SetFocus();
        platform::db::Abort();
    };
    if (Numero(h("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()) > 0) {
        platform::db::Query q("Q_EspecieCondicao", "Data_Base");
        q.SQL().SetStrings({"SELECT DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA ",
                            "  FROM TALVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE ",
                            "   AND TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, ",
                            "       :CONDICAO) = 1"});
        q.ParamByName("ESPECIE").SetValue(especie);
        q.ParamByName("CONDICAO").SetValue(h("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
        q.Open();
        if (q.IsEmpty()) {
            MessageDlg("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                       MsgDlgType::Warning, mbOK);
            h("DESCRICAO_ESPECIE_COBRANCA").Clear();
            h("DESCR_VALOR_MIN_PARCELA").Clear();
            platform::db::Abort();
        }
        h("DESCRICAO_ESPECIE_COBRANCA").SetValue(q.FieldByName("DESCRICAO").AsVariant());
        h("TIPO_ESPECIE_COBRANCA").SetValue(q.FieldByName("TIPO").AsVariant());
        h("DESCR_VALOR_MIN_PARCELA")
            .SetAsString(q.FieldByName("VALIDA_MINIMO_PARCELAS").AsString() == "1"
                             ? platform::text::FormatFloat(",0.00", Numero(q.FieldByName("VALOR_MINIMO_PARCELA").AsVariant()))
                             : "Não há");
    }
    if (Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) == 0) {
        const bool doCliente = especie_pagamento_cliente != 0;
        const bool pertence = !U_TALVO::PrimeiroValor(
                                   {doCliente ? "SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :DONO "
                                              : "SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :DONO ",
                                    "   AND ID_ESPECIE_COBRANCA = :ESPECIE"},
                                   {{"DONO", h(doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").AsVariant()},
                                    {"ESPECIE", especie}})
                                   .IsNull();
        if (!pertence)
            recusa(doCliente ? "Essa Espécie Cobrança não é autorizada para este Cliente!"
                             : "Essa Espécie Cobrança não é deste Representante!");
    }
    EspeciePagamento_OK = true;
    MostraPainelSituacaoPagamento();
    if (pnlSituacaoPagamento->Visible && editando && h("DESCRICAO_CARTAO_SITUACAO").IsNull())
        h("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
    AjustaPainelSituacaoCliente();
    IniciaItensSeCompleto();
    if (CheckBox1->CanFocus())
        CheckBox1->SetFocus();
}
