/*
 * Asks for a reason in a memo and leaves the result in ok for the caller. FormClose can refuse the
 * closing.
 */
#include "sales/U_MotivoSintegra.h"

#include "core/C_Global_Form.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

TF_MotivoSintegra::TF_MotivoSintegra(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Motivo para Liberação do Pedido";
    Width = 420;
    Height = 220;
    B_Sair->Caption = "&Ok";
    B_Sair->Hint = "Ok e Fechar a tela";
    SpeedButton1 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton1", "&Cancelar", "Cancelar");
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    Memo1 = new Memo(this, "Memo1", this);
    Memo1->Align = AlignMode::Client;
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
}

void TF_MotivoSintegra::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // The window can be shown again, so an earlier confirmation must not count.
    ok = false;
}

void TF_MotivoSintegra::B_SairClick(Component*)
{
    Close();
    ok = true;
    Close();
}

void TF_MotivoSintegra::SpeedButton1Click(Component*)
{
    // ok is still false here, so FormClose lets an empty memo pass.
    Close();
}

void TF_MotivoSintegra::FormClose(Component*, CloseAction& Action)
{
    if (Memo1->Text().empty() && ok) {
        MessageDlg("Informe um Motivo!", MsgDlgType::Warning, mbOK);
        // Cleared so that Cancelar can close the window after the warning; left true, it would
        // bring the same message back.
        ok = false;
        Action = CloseAction::None;
    }
}
