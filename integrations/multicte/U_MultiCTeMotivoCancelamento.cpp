/*
 * Asks the user why a load is being cancelled and closes with mrOk only once the reason is long
 * enough. The dialog sends nothing itself: the caller shows it modally, then reads the memo while
 * the dialog object still exists. TextoMotivo turns the memo lines into one text for both the
 * length check here and the caller's request, so the two cannot differ.
 */
#include "integrations/multicte/U_MultiCTeMotivoCancelamento.h"

#include "core/C_Global_Form.h"
#include "integrations/multicte/U_MultiCTe.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

constexpr int kMinimoCaracteres = 20;

}

namespace U_MultiCTe {

std::string TextoMotivo(const std::vector<std::string>& linhas)
{
    // Every line gets its CR LF, the last one too, so one line of 18 characters measures 20.
    std::string texto;
    for (const auto& linha : linhas)
        texto += linha + "\r\n";
    return texto;
}

}

TF_MultiCTeMotivoCancelamento::TF_MultiCTeMotivoCancelamento(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Motivo Cancelamento Carga MultiCTe";
    Width = 520;
    Height = 240;
    Position = FormPosition::OwnerFormCenter;
    B_Confirmar = CriaBotaoBarra(*this, ToolBar1, "B_Confirmar", "&Confirmar", "Fechar a tela");
    lblMotivo = new Label(this, "lblMotivo", this);
    lblMotivo->Caption = "Motivo Cancelamento";
    lblMotivo->Left = 8;
    lblMotivo->Top = 48;
    edtMotivo = new Memo(this, "edtMotivo", this);
    edtMotivo->Left = 130;
    edtMotivo->Top = 48;
    edtMotivo->Width = 370;
    edtMotivo->Height = 140;
    edtMotivo->TabStop = true;
    B_Confirmar->OnClick = [this](Component* Sender) { B_ConfirmarClick(Sender); };
}

void TF_MultiCTeMotivoCancelamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Starts each showing with an empty memo.
    edtMotivo->SetLines({});
}

void TF_MultiCTeMotivoCancelamento::B_ConfirmarClick(Component*)
{
    // Counts UTF-8 characters rather than bytes, so an accented letter counts once. Returning
    // without setting ModalResult keeps the dialog open with the typed text.
    if (platform::text::Utf8Length(U_MultiCTe::TextoMotivo(edtMotivo->Lines())) < kMinimoCaracteres) {
        MessageDlg("O Motivo cancelamento da Carga MultiCTe deverá possir ao menos 20 caracteres.", MsgDlgType::Error,
                   mbOK);
        return;
    }
    ModalResult = mrOk;
}
