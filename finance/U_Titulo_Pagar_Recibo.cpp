// The payable list's receipt: the selected titles under key 0 of the key list, the layout of the
// configuration, the day asked for the dated layouts, and the preview.
#include "finance/U_Titulo_Pagar.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_DataPagamento.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Titulo_Pagar_DataPagamento;
using platform::text::Variant;

namespace {

// The latest day the title was paid by a paying settlement kind; Null when never.
Variant UltimoPagamento(const Variant& Chave)
{
    // Payments made directly and those made through an invoice are put together before the latest
    // day is taken. MAX over no rows still returns a row, holding a null, which the caller reads
    // as never paid.
    return U_TALVO::PrimeiroValor(
        {"SELECT MAX(X.DATA) FROM (SELECT P.DATA, P.CODIGO_TIPO_BAIXA FROM TALVO_FIN.PAGAMENTO_TITULO P",
         "                          WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
         "                         UNION ALL",
         "                         SELECT F.DATA, F.CODIGO_TIPO_BAIXA FROM TALVO_FIN.PAGAMENTO_FATURA F",
         "                          WHERE F.SEQUENCIAL_TITULO_PAGAR = :CHAVE) X",
         "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA",
         " WHERE TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"},
        {{"CHAVE", Chave}});
}

}

bool TF_Titulo_Pagar::ListaTitulosRecibo()
{
    // The current row must itself be among the selected ones, because the caller takes the
    // company, the payment day and the title number from it.
    const auto& selecionados = DBGrid1->SelectedRows();
    const auto atual = Q_TituloPagar.GetBookmark();
    if (selecionados.empty() || std::find(selecionados.begin(), selecionados.end(), atual) == selecionados.end()) {
        MessageDlg("ATENÇÃO: É necessário selecionar o(s) Título(s) !", MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return false;
    }
    // The list is emptied only after the selection is accepted; without this, titles of an earlier
    // receipt would stay under key 0.
    U_TALVO::LimpaClausulaIn(0);
    for (const auto linha : selecionados) {
        Q_TituloPagar.GotoBookmark(linha);
        U_TALVO::InsereClausulaIn(0, Q_TituloPagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    }
    // The loop has moved the cursor through the selection, so the row the user was on is restored
    // for the caller.
    Q_TituloPagar.GotoBookmark(atual);
    return true;
}

void TF_Titulo_Pagar::B_ReciboClick(Component*)
{
    // The tests run left to right, so the selection is read only from an open list with rows.
    if (!Q_TituloPagar.Active() || Q_TituloPagar.IsEmpty() || !ListaTitulosRecibo())
        return;
    TF_Titulo_Pagar_DataPagamento& recibo = *F_Titulo_Pagar_DataPagamento;
    recibo.AbreEmpresa(Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant());
    const Layout layout =
        EscolheLayout(platform::text::Trim(U_TALVO::LeConfiguracao("IMPRIME_RECIBO_PAGAR").AsString()));
    if (PedeData(layout)) {
        // The proposed day comes from the current title alone, even when several are selected. The
        // user can change it in the dialog, and any close other than OK ends the receipt.
        const Variant dia = UltimoPagamento(Q_TituloPagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
        if (dia.IsNull()) {
            MessageDlg("Não existe Pagamento nesta data!", MsgDlgType::Warning, mbOK);
            return;
        }
        recibo.data_pagamento->SetDate(dia.AsDateTime());
        if (recibo.ShowModal() != mrOk)
            return;
    }
    // Layout A has a query of its own and skips the paid value check. The other layouts must open
    // the receipt first, since the payment query takes its supplier from there, or a null when the
    // receipt is empty.
    if (layout == Layout::A) {
        recibo.Q_Recibo_layoutA.Close();
        recibo.Q_Recibo_layoutA.Open();
    } else {
        recibo.AbreRecibo();
        recibo.AbrePagamento(recibo.Q_Recibo.IsEmpty() ? Variant::Null()
                                                     : recibo.Q_Recibo.FieldByName("CODIGO_FORNECEDOR").AsVariant());
        // A receipt is refused when nothing was paid; the message names the current title.
        if (recibo.ValorPago() <= 0) {
            MessageDlg("Não existe pagamento para o título " + Q_TituloPagar.FieldByName("NUMERO_TITULO").AsString() + "!",
                       MsgDlgType::Warning, mbOK);
            return;
        }
    }
    // Owned holds the preview form, which is released when the function ends, after Execute has
    // returned.
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(recibo.Relatorio(layout));
}
