/*
 * Cancels the selected purchase invoice from its button. The click handler first asks EmitenteNFe
 * who issued the NF-e, and under one combination of NF-e settings with issuer 0 it only shows a
 * message. Otherwise it needs a selected row, the update right and a Yes, in that order, before
 * the stored procedure runs and the grid is reopened.
 */
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;

// The issuer of the invoice's NF-e record: 1 without one.
int TF_Nota_Entrada_Novo::EmitenteNFe()
{
    platform::db::Query nfe(nullptr, "Q_EmitenteNFe", "Data_Base");
    nfe.SQL().Add("SELECT EMITENTE FROM TALVO_NFE.NOTA_FISCAL WHERE SEQUENCIAL_NOTA = :SEQUENCIAL_NOTA_ENTRADA");
    nfe.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    nfe.Open();
    return nfe.IsEmpty() ? 1 : nfe.FieldByName("EMITENTE").AsInteger();
}

void TF_Nota_Entrada_Novo::b_cancela_notaClick(Component*)
{
    // EmitenteNFe reads the current row, so it is called only with one; otherwise 1 stands in and
    // the issuer message cannot appear.
    const bool temNota = Q_Nota_Entrada.Active() && !Q_Nota_Entrada.IsEmpty();
    const int emitente = temNota ? EmitenteNFe() : 1;
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1 && emitente == 0) {
        MessageDlg(kCancelarNoEmissor, MsgDlgType::Information, mbOK);
        return;
    }
    if (!temNota)
        return;
    // A user without the update right cancels nothing.
    if (NO_Update) {
        MessageDlg(kSemDireitoCancelar, MsgDlgType::Warning, mbOK);
        return;
    }
    if (MessageDlg(kConfirmaCancelamento, MsgDlgType::Information, mbYesNo) != mrYes)
        return;
    platform::db::Query cancela(nullptr, "Q_CancelaNota", "Data_Base");
    // The block commits by itself, so a later rollback cannot undo the cancellation.
    cancela.SQL().AddStrings({"BEGIN", "  TALVO_MAT.PKG_NOTA_ENTRADA.CANCELA_NOTA_SUPRIMENTOS(:SEQUENCIAL_NOTA_ENTRADA);",
                              "  COMMIT;", "END;"});
    cancela.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    cancela.ExecSQL();
    U_TALVO::ReabreMantendoPosicao(Q_Nota_Entrada, "SEQUENCIAL_NOTA_ENTRADA");
}
