/*
 * Builds banded reports from the columns of a grid. TF_Relatorio_Default lays out the header and
 * footer and delays reading the logo until printing; TF_Listagem connects the grid's dataset and
 * passes its visible columns to CriaColunas. That function fills the column-header and detail
 * bands in step, so a label and its text share the same left and width, and it may turn the page.
 * Band heights must be set before it runs, because the elements take theirs from them.
 */
#include "core/C_Listagem.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/db/Field.h"

#include <algorithm>

using platform::report::Align;
using platform::report::Element;
using platform::report::Orientation;
using platform::report::PageSetup;
using platform::report::Px;

// The band members are references into QuickRep1, so QuickRep1 has to stay declared before them in
// the class.
TF_Relatorio_Default::TF_Relatorio_Default(platform::ui::Component* AOwner, std::string AName, bool Quinta)
    : platform::ui::Component(AOwner, std::move(AName)), QRBand2(QuickRep1.page_header), QRBand4(QuickRep1.page_footer)
{
    QuickRep1.page = PageSetup::A4(Orientation::Portrait);
    // The printable width in millimetres; the title takes what is left of it after the 45 reserved
    // for the logo.
    const double largura = QuickRep1.page.width - QuickRep1.page.margin_left - QuickRep1.page.margin_right;
    const std::string fonte = Quinta ? "Arial" : "MS Sans Serif";

    QRBand2.height = 20;
    Element logo = platform::report::Image(0, 0, 40, 15);
    logo.name = "QRImage1";
    logo.stretch = true;
    QRBand2.Add(logo);
    Element titulo = platform::report::Label(45, 4, largura - 45, 8, "Título do Relatório");
    titulo.name = "QRLabel1";
    titulo.align = Align::Right;
    titulo.font = {fonte, 14, true};
    QRBand2.Add(titulo);
    QRBand2.Add(platform::report::Line(0, 18, largura, 0));

    QRBand4.height = 8;
    QRBand4.Add(platform::report::Line(0, 0, largura, 0));
    auto rodape = [&](Element e, const char* nome) {
        e.name = nome;
        e.font = {fonte, 7};
        QRBand4.Add(e);
    };
    rodape(platform::report::Label(0, 2, 60, 4, Quinta ? " TALVO - Sistemas Corporativos" : "TALVO - Sistemas Corporativos"),
           "QRLabel4");
    rodape(platform::report::Label(Px(330), 2, Px(50), 4, "Emissão:"), "QRLabel5");
    Element emissao = platform::report::SystemData(Px(380), 2, Px(110), 4, platform::report::SystemKind::DateTime);
    emissao.display_format = "dd/mm/yyyy hh:nn:ss";
    rodape(emissao, "QRSysData1");
    rodape(platform::report::Label(Px(560), 2, Px(50), 4, "Página:"), "QRLabel6");
    rodape(platform::report::SystemData(Px(610), 2, Px(40), 4, platform::report::SystemKind::PageNumber), "QRSysData2");

    // The logo is fetched only when the report is about to print, so creating a report does not
    // read it.
    QuickRep1.BeforePrint = [this](platform::report::Report&) { CarregaLogotipo(); };
}

Element& TF_Relatorio_Default::Elemento(const std::string& Nome)
{
    // Returns the first match in the order header, footer, column header, detail. A name found in
    // none of them is left to the page header's own Find.
    for (auto* banda : {&QuickRep1.page_header, &QuickRep1.page_footer, &QuickRep1.column_header, &QuickRep1.detail})
        for (auto& e : banda->elements)
            if (e.name == Nome)
                return e;
    return QuickRep1.page_header.Find(Nome);
}

void TF_Relatorio_Default::CarregaLogotipo()
{
    Element& logo = QRBand2.Find("QRImage1");
    if (!logo.visible || LogotipoCarregado)
        return;
    // Set before the read, so that a missing logo is not asked for again on the next print.
    LogotipoCarregado = true;
    const auto bytes = U_TALVO::LogotipoEmpresa();
    if (bytes)
        logo.image_data.assign(bytes->begin(), bytes->end());
    // Without a logo the image prints nothing.
    logo.visible = bytes.has_value();
}

void TF_Relatorio_Default::Preview()
{
    platform::report::ShowPreview(QuickRep1, U_Preview::ReportUiPadrao());
}

namespace C_Listagem {

namespace {

double FimDireito(const platform::report::Band& Banda)
{
    // Takes the greatest right edge, not that of the last element, and gives 0 for an empty band.
    double fim = 0;
    for (const auto& e : Banda.elements)
        fim = std::max(fim, e.left + e.width);
    return fim;
}

double LarguraBanda(const PageSetup& Pagina)
{
    return Pagina.width - Pagina.margin_left - Pagina.margin_right;
}

}

void CriaColunas(TF_Relatorio_Default& Relatorio, platform::db::Dataset& Dataset,
                 const std::vector<platform::ui::Column>& Colunas, const AlinhamentoColuna& Alinhamento,
                 const AlinhamentoColuna& AlinhamentoTitulo)
{
    auto& report = Relatorio.QuickRep1;
    // Columns are appended to what the bands already hold. In pixels, widths of 100 and 50 on
    // empty bands give a first column from 1 to 101 and a second from 111 to 161.
    for (const auto& coluna : Colunas) {
        // Null when the dataset has no such field; the alignment callbacks receive it as it is and
        // must allow for that.
        const platform::db::Field* campo = Dataset.FindField(coluna.FieldName);
        const Align alinhamento = Alinhamento(coluna, campo);
        const double esquerda = report.column_header.elements.empty() ? Px(1) : FimDireito(report.column_header) + Px(10);
        Element rotulo = platform::report::Label(esquerda, Px(2), Px(coluna.Width), report.column_header.height - Px(4),
                                                 coluna.Title.empty() ? coluna.FieldName : coluna.Title);
        rotulo.name = "Titulo_" + coluna.FieldName;
        rotulo.font.bold = true;
        rotulo.align = AlinhamentoTitulo(coluna, campo);
        Element texto = platform::report::DBText(esquerda, Px(1), Px(coluna.Width), report.detail.height - Px(2),
                                                 coluna.FieldName);
        texto.name = "Texto_" + coluna.FieldName;
        texto.align = alinhamento;
        const double fim = texto.left + texto.width;
        // The height test is true only in portrait, so the page turns once and the footer elements
        // are moved once, however many columns overflow later.
        if (fim > LarguraBanda(report.page) && report.page.height > report.page.width) {
            report.page = PageSetup::A4(Orientation::Landscape);
            for (const char* nome : kRodapeMovel)
                Relatorio.Elemento(nome).left += Px(kDeslocamentoPaisagem);
        }
        // Checked again because the page may just have turned. A column left out adds nothing to
        // the bands, so the next one is tried at the same left and can still fit if it is
        // narrower.
        if (fim > LarguraBanda(report.page))
            continue;
        report.column_header.Add(rotulo);
        report.detail.Add(texto);
    }
}

}

TF_Listagem::TF_Listagem(platform::ui::Component* AOwner, std::string AName)
    : TF_Relatorio_Default(AOwner, std::move(AName)), ColumnHeaderBand1(QuickRep1.column_header),
      DetailBand1(QuickRep1.detail)
{
    ColumnHeaderBand1.height = Px(18);
    DetailBand1.height = Px(14);
}

void TF_Listagem::CriaRelatorio(platform::ui::DBGrid& Grid)
{
    platform::db::Dataset* dataset = Grid.DataSet();
    if (!dataset)
        return;
    // Kept in a member because QuickRep1.data holds only a plain pointer to it, which must stay
    // valid while the report is previewed.
    dados_ = std::make_unique<platform::report::DatasetPipeline>(*dataset);
    QuickRep1.data = dados_.get();
    std::vector<platform::ui::Column> visiveis;
    // A grid without defined columns supplies its own list; either way, columns marked invisible
    // are dropped.
    for (const auto& coluna : Grid.Columns.empty() ? Grid.VisibleColumns() : Grid.Columns)
        if (coluna.Visible)
            visiveis.push_back(coluna);
    const auto alinhamento = [](platform::ui::TextAlign a) {
        return a == platform::ui::TextAlign::Right ? Align::Right
             : a == platform::ui::TextAlign::Center ? Align::Center
                                                     : Align::Left;
    };
    C_Listagem::CriaColunas(
        *this, *dataset, visiveis,
        [&](const platform::ui::Column& c, const platform::db::Field*) { return alinhamento(c.Alignment); },
        [&](const platform::ui::Column& c, const platform::db::Field*) { return alinhamento(c.TitleAlignment); });
}
