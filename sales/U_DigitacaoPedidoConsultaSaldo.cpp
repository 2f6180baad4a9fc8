/*
 * Shows the stock balance of one day per product, split by sales region or by sales team, and
 * prints the same rows. The constructor prepares both variants in full: two queries built on one
 * shared SELECT, each feeding a grid source and, through a pipeline, a report laid out by one
 * routine. Showing the window reads the company's filter, "R" or "E", and opens the matching query
 * with the company, day and region or team taken from the order list window, which must be open.
 * The print button relies on the filter stored by that showing to choose its report.
 */
#include "sales/U_DigitacaoPedidoConsultaSaldo.h"

#include "core/C_Global_Form.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "sales/U_DigitacaoPedido.h"

namespace r = platform::report;
using namespace platform::ui;
using platform::text::Variant;

namespace {

// The columns of both sides, and the side's own region or team column with its join.
std::vector<std::string> ConsultaEstoque(const std::vector<std::string>& Lado)
{
    // The fixed columns end in a comma, so Lado has to start with one more select column and go on
    // with FROM and joins that define the aliases V, D and Q. An initial quantity of 100, a
    // reallocation of -20 and 30 sold give ESTOQUE 80 and DISPONIVEL 50; a null quantity counts as
    // 0.
    std::vector<std::string> sql = {
        "SELECT /*PRG# 0263*/ USER USUARIO, V.DATA, ",
        // The masks pad short codes and keep long ones whole.
        "       SUBSTR(LPAD(PR.CODIGO_PRODUTO, GREATEST(6, LENGTH(PR.CODIGO_PRODUTO)), '0') || '-' || ",
        "              SUBSTR(PR.DESCRICAO, 1, 200), 1, 210) DESCRICAO_PRODUTO, ",
        "       NVL(Q.QUANTIDADE_INICIAL, 0) + NVL(Q.QUANTIDADE_REALOCADA, 0) ESTOQUE, ",
        "       NVL(Q.VENDIDO, 0) VENDIDOS, ",
        "       NVL(Q.QUANTIDADE_INICIAL, 0) + NVL(Q.QUANTIDADE_REALOCADA, 0) - NVL(Q.VENDIDO, 0) DISPONIVEL, ",
    };
    // The side's lines go in the middle: they close the column list and bring alias D, which the
    // product join below refers to.
    sql.insert(sql.end(), Lado.begin(), Lado.end());
    // Both dates are truncated, so a time of day on either side does not matter. A product whose
    // initial quantity is zero or null is not listed, whatever was reallocated to it.
    sql.insert(sql.end(), {"  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = D.SEQUENCIAL_PRODUTO ",
                           " WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
                           "   AND TRUNC(V.DATA) = TRUNC(:DATA) ",
                           "   AND Q.QUANTIDADE_INICIAL > 0 ",
                           " ORDER BY PR.DESCRICAO"});
    return sql;
}


}

// Everything that does not depend on the order list is built here once; the parameters and the
// opening of a query are left to FormShow.
TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Consulta Saldo Estoque";
    Width = 760;
    Height = 480;
    SpeedButton1 = CriaBotaoBarra(*this, ToolBar1, "SpeedButton1", "&Imprime", "Imprimir");
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    // The field names are the column aliases of the shared SELECT, which is why one set of columns
    // serves both data sources.
    DBGrid1->Columns = {{"DESCRICAO_PRODUTO", "Descrição Produto", 400, TextAlign::Left},
                        {"ESTOQUE", "Alocado ", 100, TextAlign::Right},
                        {"VENDIDOS", "Vendidos", 100, TextAlign::Right},
                        {"DISPONIVEL", "Saldo p/ Venda", 100, TextAlign::Right, true, false, 14606014}};
    // Only a starting value: FormShow points the grid at the source of the side the company uses.
    DBGrid1->SetDataSource(&DS_ConsultaEstoqueR);
    // Here Q is the region's quantity row, limited to one region by the join. The code is padded
    // to at least three digits, so region 7 reads "007 - " and its name, while 1234 stays whole.
    Q_ConsultaEstoqueR.SQL().SetStrings(ConsultaEstoque(
        {"       LPAD(Q.SEQUENCIAL_REGIAO_VENDA, GREATEST(3, LENGTH(Q.SEQUENCIAL_REGIAO_VENDA)), '0') || ' - ' || ",
         "       RG.NOME REGIAO_VENDA ",
         "  FROM TALVO_VEN.DISPONIBILIDADE_VENDA V ",
         "  JOIN TALVO_VEN.DISPONIBILIDADE_PRODUTO D ON D.ID_DISPONIBILIDADE_VENDA = V.ID_DISPONIBILIDADE_VENDA ",
         "  JOIN TALVO_VEN.DISPONIBILIDADE_REGIAO Q ON Q.ID_DISPONIBILIDADE_PRODUTO = D.ID_DISPONIBILIDADE_PRODUTO ",
         "                                        AND Q.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA ",
         "  JOIN TALVO_FIN.REGIAO_VENDA RG ON RG.SEQUENCIAL_REGIAO_VENDA = Q.SEQUENCIAL_REGIAO_VENDA "}));
    // Here Q is the team's quantity row. The numeric team code is turned into text for the
    // comparison, so whatever was typed can be bound without a conversion that might fail.
    Q_ConsultaEstoqueE.SQL().SetStrings(ConsultaEstoque(
        {"       EQ.CODIGO_EQUIPE_VENDA || ' - ' || EQ.DESCRICAO EQUIPE_VENDA ",
         "  FROM TALVO_VEN.DISPONIBILIDADE_VENDA V ",
         "  JOIN TALVO_VEN.DISPONIBILIDADE_PRODUTO D ON D.ID_DISPONIBILIDADE_VENDA = V.ID_DISPONIBILIDADE_VENDA ",
         "  JOIN TALVO_VEN.DISPONIBILIDADE_EQUIPE_VENDA Q ON Q.ID_DISPONIBILIDADE_PRODUTO = D.ID_DISPONIBILIDADE_PRODUTO ",
         "  JOIN TALVO_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = Q.ID_EQUIPE_VENDA ",
         "                               AND TO_CHAR(EQ.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA "}));
    // The last argument is the alias that only this side's SELECT delivers. Each report is laid
    // out once, because a second call would add every element again.
    MontaRelatorio(RB_RelatorioR, BDEPipelineR, "Região de Venda:", "REGIAO_VENDA");
    MontaRelatorio(RB_RelatorioE, BDEPipelineE, "Equipe de Venda:", "EQUIPE_VENDA");
}

// The components are released in the destructor body, while the pipelines and reports held as
// members still exist; C++ destroys those only after the body has run.
TF_DigitacaoPedidoConsultaSaldo::~TF_DigitacaoPedidoConsultaSaldo() { DestroyComponents(); }

// Lays out one report: header with logo, title, region or team and day, zebra detail rows, and
// footer. Rotulo and Campo are the only texts in which the two reports differ.
void TF_DigitacaoPedidoConsultaSaldo::MontaRelatorio(r::Report& R, r::DatasetPipeline& Dados, const char* Rotulo,
                                                     const char* Campo)
{
    R.page = r::PageSetup::A4();
    // The elements below span 197 units; with 6.35 on either side that makes 209.7, which fits the
    // 210 mm width of A4.
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &Dados;
    R.page_header.height = 40;
    // Hidden and empty for now; the print button finds it by this name and fills it at the first
    // print.
    auto& logo = R.page_header.Add(r::Image(0, 0, 48, 16));
    logo.name = "ppImageLogo";
    logo.stretch = true;
    logo.visible = false;
    auto& titulo = R.page_header.Add(r::Label(120, 2, 77, 10, "Saldo Estoque"));
    titulo.font.size = 20;
    titulo.font.bold = true;
    titulo.align = r::Align::Right;
    R.page_header.Add(r::Label(0, 20, 30, 5, Rotulo)).font.bold = true;
    R.page_header.Add(r::DBText(31, 20, 110, 5, Campo)).font.bold = true;
    R.page_header.Add(r::Label(150, 20, 12, 5, "Data:")).font.bold = true;
    auto& data = R.page_header.Add(r::DBText(162, 20, 35, 5, "DATA", "dd/mm/yyyy"));
    data.font.bold = true;
    data.align = r::Align::Right;
    R.page_header.Add(r::Line(0, 27, 197, 0));
    const std::pair<double, const char*> titulos[] = {{0, "Produto"}, {110, "Alocado"}, {140, "Vendido"}, {165, "Saldo para Venda"}};
    // The product title starts at 0 and gets a width of 100; the three number titles start further
    // right and get 32.
    for (const auto& [esquerda, texto] : titulos)
        R.page_header.Add(r::Label(esquerda, 29, esquerda ? 32 : 100, 5, texto)).font.bold = true;
    R.page_header.Add(r::Line(0, 35, 197, 0));
    R.detail.height = 5;
    // Zebra rows, the first one grey; the colour carries over to the window's next preview.
    auto& faixa = R.detail.Add(r::Rectangle(0, 0, 197, 5));
    // The name is what BeforePrint uses to find the rectangle again for each row.
    faixa.name = "ppShape";
    faixa.filled = true;
    faixa.fill_rgb = kBranco;
    // Runs before each detail row and flips the window's colour member, so the report must not be
    // printed after the window is gone.
    R.detail.BeforePrint = [this](r::Band& Faixa) {
        corZebra_ = corZebra_ == kCinza ? kBranco : kCinza;
        Faixa.Find("ppShape").fill_rgb = corZebra_;
    };
    R.detail.Add(r::DBText(0, 0.5, 108, 4, "DESCRICAO_PRODUTO")).font.size = 7;
    // The left edges repeat those of the header titles, so a column moved in one place has to be
    // moved in the other. Quantities print with three decimals: 12.5 as 12.500, with the
    // separators in use.
    for (const auto& [esquerda, campo] : {std::pair{110.0, "ESTOQUE"}, std::pair{140.0, "VENDIDOS"}, std::pair{165.0, "DISPONIVEL"}}) {
        auto& e = R.detail.Add(r::DBText(esquerda, 0.5, 30, 4, campo, ",0.000"));
        e.font.size = 7;
        e.align = r::Align::Right;
    }
    R.page_footer.height = 8;
    R.page_footer.Add(r::Line(0, 0, 197, 0));
    // This date is put into the label's text when the window is built, unlike the issue date
    // further right, which is a field of the report system.
    R.page_footer.Add(r::Label(0, 1, 70, 5, "Talvo - Sistemas Corporativos - RB " +
                                                platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Now())));
    R.page_footer.Add(r::Label(75, 1, 14, 5, "Usuário:"));
    R.page_footer.Add(r::DBText(89, 1, 40, 5, "USUARIO"));
    R.page_footer.Add(r::Label(130, 1, 16, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(146, 1, 24, 5, r::SystemKind::Date)).display_format = "dd/mm/yyyy";
    R.page_footer.Add(r::Label(172, 1, 10, 5, "Pag.:"));
    R.page_footer.Add(r::SystemData(182, 1, 15, 5, r::SystemKind::PageNumber)).align = r::Align::Right;
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    const Variant empresa = F_DigitacaoPedido->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant filtro = U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa);
    // A company without the parameter ends up with an empty filter: neither branch below runs, no
    // query is opened and printing does nothing.
    vFiltro_digitacao_pedido = filtro.IsNull() ? std::string() : filtro.AsString();
    const Variant dia(F_DigitacaoPedido->Data->Date());
    if (vFiltro_digitacao_pedido == "R") {
        DBGrid1->SetDataSource(&DS_ConsultaEstoqueR);
        // The window can be shown repeatedly; closing first makes the query run again with the
        // company, day and region of this showing.
        Q_ConsultaEstoqueR.Close();
        Q_ConsultaEstoqueR.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_ConsultaEstoqueR.ParamByName("DATA").SetValue(dia);
        // A region that is no whole number refuses the showing.
        Q_ConsultaEstoqueR.ParamByName("REGIAO_VENDA").SetAsInteger(platform::text::StrToInt(F_DigitacaoPedido->RegVenda()));
        Q_ConsultaEstoqueR.Open();
    } else if (vFiltro_digitacao_pedido == "E") {
        // The team goes as the text typed: one no team has lists nothing.
        const std::string equipe = platform::text::Trim(F_DigitacaoPedido->EqpVenda());
        // The grid may still point at the region's source, from the constructor or an earlier
        // showing.
        DBGrid1->SetDataSource(&DS_ConsultaEstoqueE);
        Q_ConsultaEstoqueE.Close();
        Q_ConsultaEstoqueE.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_ConsultaEstoqueE.ParamByName("DATA").SetValue(dia);
        Q_ConsultaEstoqueE.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
        Q_ConsultaEstoqueE.Open();
    }
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(Component*)
{
    // Without a valid filter no query was opened, so there is nothing to print.
    if (vFiltro_digitacao_pedido != "R" && vFiltro_digitacao_pedido != "E")
        return;
    r::Report& relatorio = vFiltro_digitacao_pedido == "R" ? RB_RelatorioR : RB_RelatorioE;
    if (!logoCarregado_) {
        // Raised before the attempt, so a logo that fails to load is not fetched again at each
        // print.
        logoCarregado_ = true;
        auto& logo = relatorio.page_header.Find("ppImageLogo");
        try {
            if (const auto imagem = U_TALVO::LogotipoEmpresa())
                logo.image_data.assign(imagem->begin(), imagem->end());
        } catch (const std::exception&) {
            // the report goes without the logo
        }
        // The picture is shown only when bytes arrived, which leaves the header without an image
        // when there is no logo.
        logo.visible = !logo.image_data.empty();
    }
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(relatorio);
}
