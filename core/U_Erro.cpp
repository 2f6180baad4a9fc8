/*
 * Turns an exception into a message for the user, with accounting errors taking a path of their
 * own. Translate sends text containing CTB_ONLINE to the inconsistency list; other text is kept
 * raw, translated by a database function and shown modally in this form. The popup menu copies the
 * shown and the raw text together, and closing goes through the modal result. The pictures are
 * drawn pixel by pixel in the constructor, from the form's own size and caption.
 */
#include "core/U_Erro.h"

#include "core/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

#include <cmath>

using platform::db::Query;
using platform::db::WithQuery;
using namespace platform::ui;

ComponentRef<TF_Erro> F_Erro;

namespace {

// Each accounting block is one SQL line: its parts joined with nothing between them.
void ExecutaBloco(const std::vector<std::string>& Partes)
{
    // The parts must bring their own blanks: "BEGIN", "  X;" and "END;" give "BEGIN  X;END;".
    // Without the leading blanks, BEGIN would run into the next word.
    std::string linha;
    for (const std::string& parte : Partes)
        linha += parte;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add(linha);
        q.ExecSQL();
    });
}

const int AlturaTitulo = 24;

std::vector<unsigned char> Bytes(const platform::report::Picture& Figura)
{
    // Kept in a local so that begin and end belong to the same string; two calls would give
    // iterators of two different temporaries.
    const std::string png = Figura.PngBytes();
    return {png.begin(), png.end()};
}

// The form's background: white, a grey frame and a navy title band with the caption in white.
platform::report::Picture Fundo(int Largura, int Altura, const std::string& Titulo)
{
    using namespace platform::report;
    // Converts pixels to millimetres at 96 pixels to the inch: the form's width of 479 becomes
    // about 126.7 mm.
    const double mm = 25.4 / 96;
    ReportPage pagina;
    pagina.width = Largura * mm;
    pagina.height = Altura * mm;
    Item texto;
    texto.text = Titulo;
    texto.font.bold = true;
    texto.font.size = 9;
    texto.x = 8 * mm;
    texto.y = 5 * mm;
    texto.width = (Largura - 16) * mm;
    texto.height = (AlturaTitulo - 6) * mm;
    pagina.items.push_back(texto);
    // The rendered title serves only as a mask: where it is dark, the band gets a white pixel.
    const Picture letras = RenderPicture(pagina);

    Picture fundo(Largura, Altura);
    for (int y = 0; y < Altura; ++y)
        for (int x = 0; x < Largura; ++x) {
            const bool borda = x == 0 || y == 0 || x == Largura - 1 || y == Altura - 1;
            // The bounds come before IsDark, so a rendered picture smaller than the form is not
            // read outside its area.
            const bool letra = x < letras.Width() && y < letras.Height() && letras.IsDark(x, y);
            // The border is tested first, so the frame also runs around the title band. Below the
            // band no pixel is set.
            if (borda)
                fundo.SetPixel(x, y, 0x808080);
            else if (y < AlturaTitulo)
                fundo.SetPixel(x, y, letra ? 0xFFFFFF : 0x0A246A);
        }
    return fundo;
}

// The error icon: a red disc with a white cross.
platform::report::Picture IconeErro(int Lado)
{
    platform::report::Picture icone(Lado, Lado);
    // Centre and radius are the same number: for a side of 32 it is 15.5. The corner (0,0) then
    // has a squared distance of 480.5 against 240.25 and stays outside the disc.
    const double centro = (Lado - 1) / 2.0;
    for (int y = 0; y < Lado; ++y)
        for (int x = 0; x < Lado; ++x) {
            const double dx = x - centro;
            const double dy = y - centro;
            if (dx * dx + dy * dy > centro * centro)
                continue;
            // The first two tests select bands along the two diagonals, the last one shortens the
            // arms. With a side of 32, pixel (20,20) has dx = dy = 4.5 and is white; (25,25) has
            // 9.5, beyond the limit of 8, and is red.
            const bool cruz = (std::abs(dx - dy) < 2.2 || std::abs(dx + dy) < 2.2) && std::abs(dx) < Lado / 4.0;
            icone.SetPixel(x, y, cruz ? 0xFFFFFF : 0xD42020);
        }
    return icone;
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
    // Fundo reads Width, Height and Caption, so these must be set before this line.
    Image1->Picture = Bytes(Fundo(Width, Height, Caption));
    Image2 = new Image(this, "Image2", this);
    Image2->Left = 16;
    Image2->Top = AlturaTitulo + 12;
    Image2->Width = 32;
    Image2->Height = 32;
    Image2->Picture = Bytes(IconeErro(32));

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
    Memo1->Top = AlturaTitulo + 12;
    Memo1->Width = 399;
    Memo1->Height = 124;
    Memo1->ReadOnly = true;
    Memo1->BorderStyle = platform::ui::BorderStyle::None;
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
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
}

void TF_Erro::Translate(Component*, const std::exception& E)
{
    const std::string mensagem = E.what();
    // The marker may stand anywhere in the text, in exactly this case. This branch leaves the form
    // unshown and sMensagemTecnica unchanged.
    if (mensagem.find("CTB_ONLINE") != std::string::npos) {
        TrataContabilizacaoOnline();
        return;
    }
    sMensagemTecnica = mensagem;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("select TALVO.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // Bound as a parameter, so quotation marks in the error text cannot break the statement.
        q.ParamByName("1").SetAsString(mensagem);
        q.Open();
        Memo1->SetText(q.FieldByName("mensagem").AsString());
    });
    // Shown after the query block has ended, so no query is held while the user reads.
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
        // Closing first makes Open run the query afresh, even if creating the form had already
        // opened it.
        lista->Q_Inconsistencia.Close();
        lista->Q_Inconsistencia.Open();
        if (!lista->Q_Inconsistencia.IsEmpty())
            lista->ShowModal();
    } catch (...) {
        // Stored rather than passed on at once, so that the clearing block still runs; the caller
        // gets the failure afterwards.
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
