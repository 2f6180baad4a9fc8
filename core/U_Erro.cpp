#include "core/U_Erro.h"

#include "core/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

using platform::db::Query;
using platform::db::WithQuery;
using namespace platform::ui;

ComponentRef<TF_Erro> F_Erro;

namespace {

// Each accounting block is one SQL line: its parts joined with nothing between them.
void ExecutaBloco(const std::vector<std::string>& Partes)
{
    std::string linha;
    for (const std::string& parte : Partes)
        linha += parte;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add(linha);
        q.ExecSQL();
    });
}

}

TF_Erro::TF_Erro(Component* AOwner) : Form(AOwner, "F_Erro")
{
    Caption = "Mensagem";
    BorderStyle = platform::ui::BorderStyle::None;
    Width = 479;
    Height = 208;
    Color = clWhite;
    Position = FormPosition::ScreenCenter;

    // The background fills the form; the icon, the message and OK lie on it.
    Image1 = new Image(this, "Image1", this);
    Image1->Align = AlignMode::Client;
    Image1->Stretch = true;
    Image2 = new Image(this, "Image2", this);
    Image2->Left = 16;
    Image2->Top = 16;
    Image2->Width = 32;
    Image2->Height = 32;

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
    Memo1->Left = 64;
    Memo1->Top = 16;
    Memo1->Width = 399;
    Memo1->Height = 144;
    Memo1->ReadOnly = true;
    Memo1->Font.Color = clNavy;
    Memo1->Color = clWhite;
    Memo1->TabStop = true;
    Memo1->Popup = PopupMenu1;

    SpeedButton1 = new SpeedButton(this, "SpeedButton1", this);
    SpeedButton1->Left = 383;
    SpeedButton1->Top = 172;
    SpeedButton1->Width = 80;
    SpeedButton1->Height = 25;
    SpeedButton1->Caption = "&OK";
    SpeedButton1->Flat = true;
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
}

void TF_Erro::Translate(Component*, const std::exception& E)
{
    const std::string mensagem = E.what();
    if (mensagem.find("CTB_ONLINE") != std::string::npos) {
        TrataContabilizacaoOnline();
        return;
    }
    sMensagemTecnica = mensagem;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("select TALVO.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.ParamByName("1").SetAsString(mensagem);
        q.Open();
        Memo1->SetText(q.FieldByName("mensagem").AsString());
    });
    ShowModal();
}

void TF_Erro::TrataContabilizacaoOnline()
{
    ExecutaBloco({"BEGIN", "  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;", "END;"});
    // The inconsistencies are cleared whether or not the list could be shown.
    std::exception_ptr falha;
    try {
        Owned<TF_ProcessarContabilizacaoInconsistencia> lista(
            Create<TF_ProcessarContabilizacaoInconsistencia>(&App()));
        lista->Q_Inconsistencia.Close();
        lista->Q_Inconsistencia.Open();
        if (!lista->Q_Inconsistencia.IsEmpty())
            lista->ShowModal();
    } catch (...) {
        falha = std::current_exception();
    }
    ExecutaBloco({"BEGIN", "  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
                  "  DELETE TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"});
    if (falha)
        std::rethrow_exception(falha);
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
