/*
 * Drives the print dialogs and the modal report preview window. TF_Preview builds the toolbar,
 * menu and page edit around a TppViewer, and turns clicks, shortcuts and keys into calls on it.
 * The viewer holds the laid-out pages in preview_, which Render creates from the assigned report;
 * moving, zooming or printing before that throws. Each page move redraws the page picture and then
 * notifies the form, which copies the page number into NumEdit1. The two dialog classes cover text
 * and banded printing through the dialog driver, without this window.
 */
#include "core/U_Preview.h"

#include "core/C_Global_Form.h"
#include "platform/report/Render.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>
#include <utility>

using namespace platform::ui;
using platform::report::Zoom;

// Asks through the dialog driver and changes setup only when the user answers OK; on any other
// result it returns false and setup stays as it was. An answer value other than "1", if not empty,
// turns the preview off.
bool TPrintUiDialogos::SetupPrinter(platform::print::PrinterSetup& setup)
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::PrinterSetup;
    dialog.Buttons = mbOKCancel;
    // The preview choice: "1" on, "0" off; an answer without one leaves it.
    dialog.Value = setup.preview ? "1" : "0";
    const DialogAnswer answer = AskUser(dialog);
    if (answer.Result != mrOk)
        return false;
    if (!answer.Value.empty())
        setup.preview = answer.Value == "1";
    return true;
}

// Sends the pages as text, with the picture half of each PreviewPage empty. The preview is shown
// whatever button holds, because the left operand runs first; the result is true only when the
// user chose Print and button is Ativo. Printing itself is left to the caller.
bool TPrintUiDialogos::ShowPreview(const std::vector<platform::print::TextPage>& pages,
                                   platform::print::PrintButton button)
{
    PreviewDocument document;
    document.Title = "Visualização";
    for (const auto& page : pages)
        document.Pages.push_back(PreviewPage{page.Text(), {}});
    return platform::ui::ShowPreview(document) == PreviewOutcome::Print && button == platform::print::Ativo;
}

// The counterpart for banded reports: each page goes out as PNG bytes with its text left empty.
// Unlike the text preview, it returns no answer and starts the printing itself.
void TReportUiDialogos::ShowPreview(platform::report::Preview& preview)
{
    PreviewDocument document;
    document.Title = "Visualização";
    for (const auto& page : preview.Pages()) {
        const std::string png = platform::report::PngBytes(page);
        document.Pages.push_back(PreviewPage{{}, std::vector<unsigned char>(png.begin(), png.end())});
    }
    if (platform::ui::ShowPreview(document) == PreviewOutcome::Print)
        preview.Print();
}

namespace U_Preview {

// The object is built on the first call and the same one is returned from then on. Callers get a
// reference and must not delete it.
platform::print::PrintUi& PrintUiPadrao()
{
    static TPrintUiDialogos ui;
    return ui;
}

platform::report::ReportUi& ReportUiPadrao()
{
    static TReportUiDialogos ui;
    return ui;
}

// The form fills ComboBox1 from this list and later uses the combo's index to look up the entry,
// so both must keep the same order. Entry 0 is the one FormShow selects, and its mode matches what
// ZoomMode reports before a render.
const std::vector<OpcaoZoom>& OpcoesZoom()
{
    static const std::vector<OpcaoZoom> opcoes = {
        {"Largura da Página", Zoom::PageWidth, 100}, {"Página Inteira", Zoom::WholePage, 100},
        {"Tamanho Normal", Zoom::Percent, 100},      {"10%", Zoom::Percent, 10},
        {"25%", Zoom::Percent, 25},                  {"50%", Zoom::Percent, 50},
        {"75%", Zoom::Percent, 75},                  {"100%", Zoom::Percent, 100},
        {"150%", Zoom::Percent, 150},
    };
    return opcoes;
}

}

TppViewer::TppViewer(Component* AOwner, std::string AName, Control* AParent)
    : ScrollBox(AOwner, std::move(AName), AParent), page_(new Image(this, "Page", this))
{
}

// Builds the new Preview completely before it replaces the old one, so an error in Prepare leaves
// the previous pages in place. References obtained earlier from Pages() become invalid once the
// replacement happens.
void TppViewer::Render()
{
    if (!Report)
        throw EInvalidOperation("Não há relatório para visualizar.");
    SetStatus("Gerando páginas...");
    preview_ = std::make_unique<platform::report::Preview>(*Report, Report->Prepare());
    SetStatus("");
    PageChanged();
}

// Gives 0 before the first render, as PageCount does, so both can be read at any time without an
// exception.
int TppViewer::AbsolutePageNo() const
{
    return preview_ ? preview_->CurrentPage() : 0;
}

int TppViewer::PageCount() const
{
    return preview_ ? preview_->PageCount() : 0;
}

// The single gate to preview_ for calls that need pages: it turns a missing render into a readable
// error instead of a null dereference.
platform::report::Preview& TppViewer::Rendered_()
{
    if (!preview_)
        throw EInvalidOperation("O relatório ainda não foi gerado para a visualização.");
    return *preview_;
}

// The cast only lets the const method reuse the check in Rendered_; the caller still receives a
// const reference.
const platform::report::Preview& TppViewer::Pages() const
{
    return const_cast<TppViewer*>(this)->Rendered_();
}

void TppViewer::FirstPage()
{
    Rendered_().First();
    PageChanged();
}

void TppViewer::PriorPage()
{
    Rendered_().Prior();
    PageChanged();
}

void TppViewer::NextPage()
{
    Rendered_().Next();
    PageChanged();
}

void TppViewer::LastPage()
{
    Rendered_().Last();
    PageChanged();
}

void TppViewer::GotoPage(int page)
{
    Rendered_().GoToPage(page);
    PageChanged();
}

void TppViewer::SetZoom(Zoom zoom, int percent)
{
    // A zoom change keeps the current page, so only the picture is redrawn and OnPageChange is not
    // raised.
    Rendered_().SetZoom(zoom, percent);
    ShowPage();
}

Zoom TppViewer::ZoomMode() const
{
    return preview_ ? preview_->ZoomMode() : Zoom::PageWidth;
}

void TppViewer::Print()
{
    SetStatus("Imprimindo...");
    Rendered_().Print();
    SetStatus("");
}

void TppViewer::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("Page", std::to_string(AbsolutePageNo()));
    out.emplace_back("PageCount", std::to_string(PageCount()));
    out.emplace_back("Status", status_);
}

void TppViewer::PageChanged()
{
    // The picture is updated before the callback, so a listener sees the new page already in
    // place.
    ShowPage();
    if (OnPageChange)
        OnPageChange();
}

namespace {

// Width and height of a PNG picture, from its header.
std::pair<int, int> PngSize(const std::string& png)
{
    // Reads four bytes, most significant first: 00 00 03 20 gives 3 * 256 + 32 = 800. The at()
    // call throws if the data is too short to hold the header.
    auto number = [&](size_t at) {
        int n = 0;
        for (size_t i = at; i < at + 4; ++i)
            n = n * 256 + static_cast<unsigned char>(png.at(i));
        return n;
    };
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so the width begins at byte 16 and the height at byte 20.
    return {number(16), number(20)};
}

}

// A view not laid out yet shows the page as on the screen.
void TppViewer::ShowPage()
{
    const platform::report::Preview& preview = Rendered_();
    // A report without pages clears the picture, so that the last page of an earlier render does
    // not stay on view.
    if (preview.PageCount() == 0) {
        page_->Picture.clear();
        return;
    }
    const double largura = Width > 0 ? Width : App().Screen.Width;
    const double altura = Height > 0 ? Height : App().Screen.Height;
    const std::string png = preview.PagePicture(largura, altura);
    // The image control takes the picture's own size, which lets the scroll box scroll when the
    // page at the chosen zoom is larger than the view.
    const auto [w, h] = PngSize(png);
    page_->Left = 0;
    page_->Top = 0;
    page_->Width = w;
    page_->Height = h;
    page_->Picture.assign(png.begin(), png.end());
}

void TppViewer::SetStatus(std::string status)
{
    status_ = std::move(status);
    if (OnStatusChange)
        OnStatusChange();
}

namespace {

// Creates an item with the form as its owner and adds it to the menu; the returned pointer is for
// access only. ShortCut is given as text, such as "Ctrl+P", and converted here.
MenuItem* ItemMenu(Form& Form, PopupMenu& Menu, const std::string& Name, const std::string& Caption,
                   const std::string& ShortCut, NotifyEvent OnClick)
{
    auto* item = new MenuItem(&Form, Name);
    item->Caption = Caption;
    item->ShortCut = TextToShortCut(ShortCut);
    item->OnClick = std::move(OnClick);
    Menu.Add(item);
    return item;
}

Label* Rotulo(Form& Form, Control* Parent, const std::string& Name, const std::string& Caption)
{
    auto* rotulo = new Label(&Form, Name, Parent);
    rotulo->Caption = Caption;
    return rotulo;
}

}

TF_Preview::TF_Preview(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    Caption = "Visualização";
    Position = FormPosition::ScreenCenter;
    Width = App().Screen.Width;
    Height = App().Screen.Height;

    Panel_ToolBar = new Panel(this, "Panel_ToolBar", this);
    Panel_ToolBar->Align = AlignMode::Top;
    Panel_ToolBar->Height = 37;
    Panel_ToolBar->Color = clWhite;
    Panel_ToolBar->BevelOuter = BevelCut::None;
    ToolBar1 = new ToolBar(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->Align = AlignMode::Top;
    ToolBar1->Height = 30;
    ToolBar1->Color = clWhite;

    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    B_Imprime = CriaBotaoBarra(*this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    SpeedButton3 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton3", "", "Primeira página", 26);
    SpeedButton4 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton4", "", "Página anterior", 26);
    SpeedButton5 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton5", "", "Próxima página", 26);
    SpeedButton6 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton6", "", "Última página", 26);
    Label1 = Rotulo(*this, ToolBar1, "Label1", "Paginação");
    NumEdit1 = new NumEdit(this, "NumEdit1", ToolBar1);
    NumEdit1->DisplayFormat = "0";
    NumEdit1->Hint = "Ir para a página ...";
    NumEdit1->ShowHint = true;
    NumEdit1->TabStop = true;
    NumEdit1->TabOrder = 0;
    Label2 = Rotulo(*this, ToolBar1, "Label2", "Zoom");
    ComboBox1 = new ComboBox(this, "ComboBox1", ToolBar1);
    ComboBox1->Style = ComboStyle::DropDownList;
    ComboBox1->TabStop = true;
    ComboBox1->TabOrder = 1;
    for (const auto& opcao : U_Preview::OpcoesZoom())
        ComboBox1->Items.push_back(opcao.Texto);

    ppViewer1 = new TppViewer(this, "ppViewer1", this);
    ppViewer1->Align = AlignMode::Client;
    ppViewer1->Color = clWindow;
    L_Status = new Label(this, "L_Status", this);
    L_Status->Align = AlignMode::Bottom;

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Imprime1 = ItemMenu(*this, *PopupMenu1, "Imprime1", "Imprime", "Ctrl+P", [this](Component*) { B_Imprime->Click(); });
    IrParaPagina1 = ItemMenu(*this, *PopupMenu1, "IrParaPagina1", "Ir para página ...", "Ctrl+G",
                             [this](Component*) { NumEdit1->SetFocus(); });
    Zoom1 = ItemMenu(*this, *PopupMenu1, "Zoom1", "Zoom", "Ctrl+Z", [this](Component*) { ComboBox1->SetFocus(); });
    Sair1 = ItemMenu(*this, *PopupMenu1, "Sair1", "Sair", "Esc", [this](Component*) { B_Sair->Click(); });
    Popup = PopupMenu1;

    // Keeps the edit in step with moves made by buttons or keys. Without it, a later NumEdit1Exit
    // would jump back to the old number.
    ppViewer1->OnPageChange = [this] { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); };
    ppViewer1->OnStatusChange = [this] { L_Status->Caption = ppViewer1->Status(); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    NumEdit1->OnEnter = [this](Component* Sender) { NumEdit1Enter(Sender); };
    NumEdit1->OnExit = [this](Component* Sender) { NumEdit1Exit(Sender); };
    NumEdit1->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { NumEdit1KeyDown(Sender, Key, Shift); };
    ComboBox1->OnChange = [this](Component* Sender) { ComboBox1Change(Sender); };
    B_Imprime->OnClick = [this](Component* Sender) { B_ImprimeClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    SpeedButton3->OnClick = [this](Component*) { ppViewer1->FirstPage(); };
    SpeedButton4->OnClick = [this](Component*) { ppViewer1->PriorPage(); };
    SpeedButton5->OnClick = [this](Component*) { ppViewer1->NextPage(); };
    SpeedButton6->OnClick = [this](Component*) { ppViewer1->LastPage(); };
    // Entering this edit is what triggers the layout, so it is made the active control, after its
    // handlers are attached.
    SetActiveControl(NumEdit1);
}

// Only the address of the report is kept, so the report must stay alive while the viewer may still
// render or print it.
void TF_Preview::Execute(platform::report::Report& Report)
{
    ppViewer1->Report = &Report;
    ShowModal();
}

void TF_Preview::FormShow(Component*)
{
    // Clearing the flag at each showing makes the next entry into the page edit render again, so
    // one form can serve several Execute calls.
    Executed_ = false;
    ComboBox1->SetItemIndex(0);
}

void TF_Preview::NumEdit1Enter(Component*)
{
    if (Executed_)
        return;
    ppViewer1->Render();
    // Set only after Render returns; if it throws, the next focus tries again. Once set, coming
    // back to the edit does not lay the report out again.
    Executed_ = true;
}

void TF_Preview::NumEdit1Exit(Component*)
{
    // Leaving the edit before a render would otherwise throw in GotoPage. The value is rounded to
    // the nearest page, so 2.6 goes to page 3.
    if (ppViewer1->Rendered())
        ppViewer1->GotoPage(static_cast<int>(std::lround(NumEdit1->Value())));
}

// The whole page is in view, so the paging keys move by pages.
void TF_Preview::NumEdit1KeyDown(Component*, int& Key, ShiftState Shift)
{
    switch (Key) {
    // Enter reuses the exit handler, which moves to the typed page without the focus leaving the
    // edit.
    case VK_RETURN: NumEdit1Exit(NumEdit1); break;
    case VK_PRIOR: ppViewer1->PriorPage(); break;
    case VK_NEXT: ppViewer1->NextPage(); break;
    case VK_HOME:
        if (Shift & ssCtrl)
            ppViewer1->FirstPage();
        break;
    case VK_END:
        if (Shift & ssCtrl)
            ppViewer1->LastPage();
        break;
    default: return;
    }
    // Zero marks the key as handled; keys that reach the default case return earlier and keep
    // their usual effect in the edit.
    Key = 0;
}

void TF_Preview::ComboBox1Change(Component*)
{
    const int indice = ComboBox1->ItemIndex();
    // No selection gives a negative index, which would become a huge number when cast to size_t.
    if (indice < 0)
        return;
    const auto& opcao = U_Preview::OpcoesZoom()[static_cast<size_t>(indice)];
    ppViewer1->SetZoom(opcao.Modo, opcao.Percentual);
    // Focus goes back to the page edit so that its paging keys work again right after a zoom
    // choice.
    NumEdit1->SetFocus();
}

void TF_Preview::B_ImprimeClick(Component*)
{
    ppViewer1->Print();
}

void TF_Preview::B_SairClick(Component*)
{
    Close();
}
