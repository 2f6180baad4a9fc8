/*
 * Lets the clerk type the verification key of a rejected NFS-e and hands it to the manager's
 * database through BaseManagerNFSe. The host must install that interface with
 * DefineBaseManagerNFSe first; without it, OK throws after the input check. The caller fills
 * edNFSe and codigoMunicipio before showing the form.
 */
#include "edoc/U_eDocSetaChaveNFSe.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

// A plain pointer to the host's object: nothing here deletes it, so the host must keep it alive
// while the dialog can be used.
BaseManagerNFSe* base_ = nullptr;

Label* Rotulo(Form& form, const char* nome, const char* texto, int top)
{
    auto* l = new Label(&form, nome, &form);
    l->Caption = texto;
    l->Left = 12;
    l->Top = top;
    return l;
}

}

BaseManagerNFSe* BaseEdocNFSe() { return base_; }

void DefinirBaseEdocNFSe(BaseManagerNFSe* Base) { base_ = Base; }

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(Component* AOwner, std::string AName) : TFilter(AOwner, std::move(AName))
{
    Caption = "Informe Chave NFSe";
    Width = 420;
    Height = 230;
    Position = FormPosition::ScreenCenter;
    Rotulo(*this, "lblNFSe", "NFSe", 40);
    edNFSe = new Edit(this, "edNFSe", this);
    edNFSe->Left = 12;
    edNFSe->Top = 56;
    edNFSe->Width = 120;
    // The number is shown but cannot be typed, and B_OKClick refuses an empty one.
    edNFSe->Enabled = false;
    edNFSe->TabStop = false;
    Rotulo(*this, "lblChave", "Informe Chave Consultada na Prefeitura", 84);
    edChave = new Edit(this, "edChave", this);
    edChave->Left = 12;
    edChave->Top = 100;
    edChave->Width = 200;
    lblObservacao = Rotulo(*this, "lblObservacao",
                           "É necessário informar manualmente a chave da nota consultada na prefeitura. Porque por "
                           "algum motivo a prefeitura não retornou essa chave da nota que é composta por 8 letras "
                           "separadas por um hifen, por exemplo: ABCD-XYZW",
                           128);
    lblObservacao->WordWrap = true;
    lblObservacao->AutoSize = false;
    lblObservacao->Width = 390;
    lblObservacao->Height = 48;
    lblObservacao->Font.Color = clRed;
}

// The key goes into the manager's database as the protocol of the rejected RPS, which then counts as sent.
void TF_eDocSetaChaveNFSe::B_OKClick(Component* Sender)
{
    const std::string chave = platform::text::UpperCase(edChave->Text());
    // The length is counted in characters, not bytes. "abcd-xyzw" becomes "ABCD-XYZW", nine
    // characters, and passes; seven characters or fewer stop here.
    if (platform::text::Utf8Length(chave) < 8 || edNFSe->Text().empty()) {
        MessageDlg("Informe a chave!", MsgDlgType::Warning, mbOK);
        Abort();
    }
    BaseManagerNFSe* base = BaseEdocNFSe();
    if (!base)
        throw std::runtime_error("A base de dados do Manager e-Doc (EdocNFSe) não está disponível nesta instalação.");
    const auto hoje = platform::text::Today();
    // The protocol joins key, today's date, a fixed midnight time, "_1_" and the municipality
    // code: ABCD-XYZW with code 1234567 ends in " 00:00:00_1_1234567". The number in edNFSe serves
    // as both nnota and nrps.
    base->AplicarChave({chave + "_" + platform::text::FormatDateTime("dd/mm/yyyy", hoje) + " 00:00:00_1_" +
                            codigoMunicipio,
                        hoje, edNFSe->Text(), "", "ENVIADA", edNFSe->Text()});
    MessageDlg("Ok, chave aplicada!", MsgDlgType::Information, mbOK);
    ModalResult = mrOk;
    TFilter::B_OKClick(Sender);
}

// The host installs the manager's NFS-e table of its installation.
extern "C" __attribute__((visibility("default"))) void DefineBaseManagerNFSe(BaseManagerNFSe* Base)
{
    DefinirBaseEdocNFSe(Base);
}
