#pragma once

#include "platform/print/PrintUi.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

// The dot-matrix printer's set-up dialog and preview through the dialog driver.
class TPrintUiDialogos : public platform::print::PrintUi {
public:
    bool SetupPrinter(platform::print::PrinterSetup& setup) override;
    bool ShowPreview(const std::vector<platform::print::TextPage>& pages, platform::print::PrintButton button) override;
};

// A banded report's preview through the dialog driver: each page as a picture.
class TReportUiDialogos : public platform::report::ReportUi {
public:
    void ShowPreview(platform::report::Preview& preview) override;
};

namespace U_Preview {

// The library's print and report dialogs.
platform::print::PrintUi& PrintUiPadrao();
platform::report::ReportUi& ReportUiPadrao();

// The preview's zoom choices, in the order of the zoom list.
struct OpcaoZoom {
    const char* Texto;
    platform::report::Zoom Modo;
    int Percentual;
};
const std::vector<OpcaoZoom>& OpcoesZoom();

}

// The report viewer: the pages rendered from its report, the page shown and the zoom.
// The shown page is a picture in the viewer, which scrolls when the page is larger.
class TppViewer : public platform::ui::ScrollBox {
public:
    TppViewer(platform::ui::Component* AOwner, std::string AName, platform::ui::Control* AParent);

    platform::report::Report* Report = nullptr;
    std::function<void()> OnPageChange;
    std::function<void()> OnStatusChange;

    // Lays the report out into pages, replacing what was shown.
    void Render();
    bool Rendered() const { return preview_ != nullptr; }
    int AbsolutePageNo() const;
    int PageCount() const;
    const std::string& Status() const { return status_; }

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int page);
    void SetZoom(platform::report::Zoom zoom, int percent);
    platform::report::Zoom ZoomMode() const;
    void Print();
    const platform::report::Preview& Pages() const;
    // The shown page at the zoom, empty before the report is rendered.
    const platform::ui::Image& Page() const { return *page_; }

    void Describe(platform::ui::PropertyList& out) const override;

private:
    platform::report::Preview& Rendered_();
    void PageChanged();
    void ShowPage();
    void SetStatus(std::string status);

    std::unique_ptr<platform::report::Preview> preview_;
    platform::ui::Image* page_;
    std::string status_;
};

// The shared preview of banded reports.
class TF_Preview : public platform::ui::Form {
public:
    explicit TF_Preview(platform::ui::Component* AOwner, std::string AName = "F_Preview");

    TppViewer* ppViewer1;
    platform::ui::Label* L_Status;
    platform::ui::Panel* Panel_ToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::SpeedButton* B_Imprime;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::SpeedButton* SpeedButton5;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::Label* Label1;
    platform::ui::NumEdit* NumEdit1;
    platform::ui::Label* Label2;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Imprime1;
    platform::ui::MenuItem* IrParaPagina1;
    platform::ui::MenuItem* Zoom1;
    platform::ui::MenuItem* Sair1;

    // Shows the report modally; it is laid out once, when the page edit first takes the focus.
    void Execute(platform::report::Report& Report);
    bool Executed() const { return Executed_; }

    void FormShow(platform::ui::Component* Sender);
    void NumEdit1Enter(platform::ui::Component* Sender);
    void NumEdit1Exit(platform::ui::Component* Sender);
    void NumEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void ComboBox1Change(platform::ui::Component* Sender);
    void B_ImprimeClick(platform::ui::Component* Sender);
    void B_SairClick(platform::ui::Component* Sender);

private:
    bool Executed_ = false;
};
