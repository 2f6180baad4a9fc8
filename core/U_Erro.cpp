#include "core/U_Erro.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

using platform::db::Query;
using platform::db::WithQuery;
using namespace platform::ui;

ComponentRef<TF_Erro> F_Erro;

TF_Erro::TF_Erro(Component* AOwner) : Form(AOwner, "F_Erro")
{
    Caption = "Mensagem";
    BorderStyle = platform::ui::BorderStyle::None;
    Width = 479;
    Height = 208;
    Color = clWhite;
    Position = FormPosition::ScreenCenter;

    Image1 = new Image(this, "Image1", this);
    Image2 = new Image(this, "Image2", this);

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Copiarinformaestcnicas1 = new MenuItem(this, "Copiarinformaestcnicas1");
    Copiarinformaestcnicas1->Caption = "Copiar informações técnicas";
    Copiarinformaestcnicas1->OnClick = [this](Component* Sender) { Copiarinformaestcnicas1Click(Sender); };
    PopupMenu1->Add(Copiarinformaestcnicas1);
    Fechar1 = new MenuItem(this, "Fechar1");
    Fechar1->Caption = "Fechar";
    Fechar1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    Fechar1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    PopupMenu1->Add(Fechar1);

    Memo1 = new Memo(this, "Memo1", this);
    Memo1->ReadOnly = true;
    Memo1->Font.Color = clNavy;
    Memo1->Color = clWhite;
    Memo1->TabStop = true;
    Memo1->Popup = PopupMenu1;

    SpeedButton1 = new SpeedButton(this, "SpeedButton1", this);
    SpeedButton1->Caption = "&OK";
    SpeedButton1->Flat = true;
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
}

void TF_Erro::Translate(Component*, const std::exception& E)
{
    const std::string mensagem = E.what();
    sMensagemTecnica = mensagem;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("select TALVO.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.ParamByName("1").SetAsString(mensagem);
        q.Open();
        Memo1->SetText(q.FieldByName("mensagem").AsString());
    });
    ShowModal();
}

void TF_Erro::SpeedButton1Click(Component*)
{
    ModalResult = mrOk;
}

void TF_Erro::Copiarinformaestcnicas1Click(Component*)
{
    App().Clipboard.AsText = "****** Mensagem Exibida ******\r\n" + Memo1->Text() + "\r\n\r\n" +
                             "****** Mensagem Técnica ******\r\n" + sMensagemTecnica + "\r\n";
}
