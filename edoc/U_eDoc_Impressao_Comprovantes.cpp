/*
 * Lets the user pick which receipts to produce, the delivery receipt, the stub list or both, and
 * whether to print or preview them. Both buttons go through one check, which records the choice in
 * vVisualiza and closes the dialog with mrOk. The caller reads the boxes and that flag; nothing is
 * printed here.
 */
#include "edoc/U_eDoc_Impressao_Comprovantes.h"

using namespace platform::ui;

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(Component* AOwner)
    : TF_Print_Form5(AOwner, "F_eDoc_Impressao_Comprovantes")
{
    Caption = "Impressão Comprovantes";
    Width = 300;
    Height = 150;
    Position = FormPosition::ScreenCenter;
    B_Imprime->Caption = "Im&prime";
    B_Envia->Visible = false;
    cbxComprovanteEntrega = new CheckBox(this, "cbxComprovanteEntrega", this);
    cbxComprovanteEntrega->Caption = "Comprovante de Entrega";
    cbxComprovanteEntrega->Left = 24;
    cbxComprovanteEntrega->Top = 56;
    cbxComprovanteEntrega->Width = 200;
    cbxComprovanteEntrega->Height = 17;
    cbxComprovanteEntrega->SetChecked(true);
    cbxRelacaoCanhotos = new CheckBox(this, "cbxRelacaoCanhotos", this);
    cbxRelacaoCanhotos->Caption = "Relação de Canhotos";
    cbxRelacaoCanhotos->Left = 24;
    cbxRelacaoCanhotos->Top = 80;
    cbxRelacaoCanhotos->Width = 200;
    cbxRelacaoCanhotos->Height = 17;
    cbxRelacaoCanhotos->SetChecked(true);
    B_Imprime->OnClick = [this](Component* s) { B_ImprimeClick(s); };
    B_Visualiza->OnClick = [this](Component* s) { B_VisualizaClick(s); };
}

// A dialog closed without a choice answers cancel.
void TF_eDoc_Impressao_Comprovantes::FormShow(Component* Sender)
{
    // The flag is reset at each showing, so a form shown again does not keep the previous preview
    // choice.
    TF_Print_Form5::FormShow(Sender);
    vVisualiza = false;
}

// With neither box checked it warns and returns before setting ModalResult, so the dialog stays
// open for another try.
void TF_eDoc_Impressao_Comprovantes::Escolhe(bool Visualiza)
{
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked()) {
        MessageDlg("Não foi selecionado uma opção para impressão!", MsgDlgType::Warning, mbOK);
        return;
    }
    vVisualiza = Visualiza;
    ModalResult = mrOk;
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick(Component*) { Escolhe(false); }

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick(Component*) { Escolhe(true); }
