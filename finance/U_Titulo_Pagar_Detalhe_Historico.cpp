// The record form's payment history: its currency panels and its printout of the settlements and the
// title's amounts.
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "finance/U_Painel_Moeda.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe;
using platform::db::Query;

namespace {

namespace r = platform::report;

// The first section formats positive values and zero, the second negative ones: both group
// thousands and show two decimals, and the second puts a minus sign in front.
constexpr const char* kMascara = "#,0.00;-#,0.00";

// The summary's rows: caption, value, top in millimetres.
struct LinhaResumo {
    // Stem of the element names: "lbl" and "vl" are put before it when the row is created and
    // again when it is looked up. It must be unique, which the caption is not, as two rows read
    // "Liquidado".
    const char* nome;
    const char* legenda;
    double topo;
};
constexpr LinhaResumo kResumo[] = {{"Original", "Original", 9.26},
                                   {"Atualizado", "Atualizado", 13.494},
                                   {"LiquidadoNacional", "Liquidado", 17.727},
                                   {"LiquidadoEstrangeira", "Liquidado", 21.96},
                                   {"EmAberto", "Em Aberto", 26.194}};

std::string Valor(double v) { return platform::text::FormatFloat(kMascara, v); }

// Moves and shows or hides the caption and the value of one summary row together. The elements are
// found by name, so CriaRelatorio must have added them first.
void PoeLinha(r::Report& R, const std::string& nome, double topo, bool visivel)
{
    for (const char* parte : {"lbl", "vl"}) {
        auto& e = R.summary.Find(parte + nome);
        e.top = topo;
        e.visible = visivel;
    }
}

}

// Lays out the report with empty value labels; b_imprimirClick fills them at each printing through
// the names given here, so a name changed in one place must be changed in the other.
void TF_Titulo_Pagar_Detalhe::CriaRelatorio()
{
    auto& R = RB_Relatorio;
    R.page = r::PageSetup::A4();
    // A4 is 210 mm wide, so margins of 6.35 leave 197.3 mm. The layout uses 197 of them: the title
    // ends at 120 + 77 and the last column at 178 + 19.
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &ppDBBaixa;
    R.page_header.height = 40;
    R.page_header.Add(r::Image(0, 0, 30, 12)).name = "imgLogo";
    auto& titulo = R.page_header.Add(r::Label(120, 0, 77, 8, "Histórico Pagamento"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    titulo.align = r::Align::Right;
    const std::pair<const char*, const char*> cabecalho[] = {
        {"Empresa:", "RAZAO_SOCIAL_EMPRESA"}, {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR"},
        {"Vencimento:", "DATA_VENCIMENTO"},   {"N° Título:", "NUMERO_TITULO"},
        {"Valor:", "VALOR"}};
    // Five rows of 4.5 starting at 13 put the last one at 31, ending at 35.5, just above the
    // column captions at 36. A sixth row would run into them.
    double topo = 13;
    for (const auto& [legenda, campo] : cabecalho) {
        auto& rotulo = R.page_header.Add(r::Label(0, topo, 26, 4.5, legenda));
        rotulo.font.bold = true;
        rotulo.font.size = 9;
        auto& valor = R.page_header.Add(r::Label(27, topo, 120, 4.5, ""));
        valor.name = std::string("vl") + campo;
        valor.font.size = 9;
        topo += 4.5;
    }
    struct Coluna {
        double esquerda, largura;
        const char* titulo;
        const char* campo;
        bool valor;
    };
    // Left edge and width of each column, shared by its caption in the page header and its field
    // in the detail. The last member marks the amounts, which are right-aligned and take the money
    // mask.
    static const Coluna colunas[] = {
        {0, 9, "Conc.", "CONCILIADO", false},        {9, 16, "Data", "DATA", false},
        {25, 9, "Tipo", "CODIGO_TIPO_BAIXA", false}, {34, 10, "Moeda", "CIFRA", false},
        {44, 17, "Bruto", "VALOR_BRUTO", true},      {61, 17, "Acréscimos", "ACRESCIMOS", true},
        {78, 17, "Descontos", "DESCONTOS", true},    {95, 17, "Líquido", "VALOR_LIQUIDO", true},
        {114, 8, "Banco", "CODIGO_BANCO", false},   {122, 12, "Agência", "CODIGO_AGENCIA", false},
        {134, 16, "Conta", "NUMERO_CONTA", false},   {150, 28, "Documento", "DOCUMENTO", false},
        {178, 19, "Usuário", "USUARIO", false}};
    R.detail.height = 5;
    for (const Coluna& c : colunas) {
        auto& cabeca = R.page_header.Add(r::Label(c.esquerda, 36, c.largura, 4, c.titulo));
        cabeca.font.bold = true;
        cabeca.font.size = 6.5;
        auto& e = R.detail.Add(r::DBText(c.esquerda, 0, c.largura, 5, c.campo));
        e.font.size = 6.5;
        if (c.valor) {
            cabeca.align = r::Align::Right;
            e.display_format = kMascara;
            e.align = r::Align::Right;
        }
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses, not text.
        if (std::string(c.campo) == "DATA")
            e.display_format = "dd/mm/yyyy";
    }
    R.summary.height = 32;
    for (const LinhaResumo& l : kResumo) {
        R.summary.Add(r::Label(60, l.topo, 30, 4.5, l.legenda)).name = std::string("lbl") + l.nome;
        // Same left edge and width as the "Líquido" column (95 and 17), so the totals stand
        // right-aligned under the net amounts.
        auto& v = R.summary.Add(r::Label(95, l.topo, 17, 4.5, ""));
        v.name = std::string("vl") + l.nome;
        v.align = r::Align::Right;
    }
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 70, 5, "TALVO - Sistemas Corporativos (RB)"));
    R.page_footer.Add(r::Label(120, 1, 16, 5, "Emissão :"));
    R.page_footer.Add(r::SystemData(136, 1, 40, 5, r::SystemKind::DateTime)).display_format = "dd/mm/yyyy hh:nn:ss";
    R.page_footer.Add(r::SystemData(180, 1, 17, 5, r::SystemKind::PageNumber));
}

// Adapts the summary to the currencies shown on the screen, fills the labels from the current
// title and opens the preview. Without settlements it stops at once, as the detail band would have
// no rows and the open amount is read from Q_Baixa.
void TF_Titulo_Pagar_Detalhe::b_imprimirClick(Component*)
{
    if (!Q_Baixa.Active() || Q_Baixa.IsEmpty()) {
        MessageDlg("Não há Dados para Imprimir! ", MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    auto& R = RB_Relatorio;
    // With no foreign amounts on the screen, the foreign row is hidden and "Em Aberto" moves up
    // from 26.194 to 21.96 to take its place. When both currencies are shown, neither branch runs.
    if (!LbEstrangeira1->Visible && !lblResumoEstrangeira1->Visible) {
        PoeLinha(R, "LiquidadoEstrangeira", 21.96, false);
        PoeLinha(R, "EmAberto", 21.96, true);
        R.summary.Find("lblLiquidadoNacional").text = LbNacional->Caption;
    } else if (!LbNacional->Visible && !lblResumoNacional->Visible) {
        PoeLinha(R, "LiquidadoNacional", 17.727, false);
        // Without the national row the two rows below it move up by one step: the foreign one from
        // 21.96 to 17.727 and "Em Aberto" from 26.194 to 21.96.
        PoeLinha(R, "LiquidadoEstrangeira", 17.727, true);
        PoeLinha(R, "EmAberto", 21.96, true);
        R.summary.Find("lblLiquidadoEstrangeira").text = LbEstrangeira1->Caption;
    }
    Query& t = Titulo();
    for (const char* campo : {"RAZAO_SOCIAL_EMPRESA", "RAZAO_SOCIAL_FORNECEDOR", "DATA_VENCIMENTO", "NUMERO_TITULO"})
        R.page_header.Find(std::string("vl") + campo).text = t.FieldByName(campo).DisplayText();
    // The amount is left out of the loop above so that it takes the report's own money mask and
    // not the field's display format.
    R.page_header.Find("vlVALOR").text = Valor(Num(t.FieldByName("VALOR").AsVariant()));
    const std::pair<const char*, double> valores[] = {
        {"Original", Num(t.FieldByName("VALOR").AsVariant())},
        {"Atualizado", Num(t.FieldByName("VALOR_LIQUIDO").AsVariant())},
        {"LiquidadoNacional", Num(Q_Resumo.FieldByName("VALOR_LIQUIDADO_N").AsVariant())},
        {"LiquidadoEstrangeira", Num(Q_Resumo.FieldByName("VALOR_LIQUIDADO1_E").AsVariant())},
        {"EmAberto", Num(Q_Baixa.FieldByName("VALOR_ABERTO").AsVariant())}};
    // The value of a hidden row is filled in as well; its visibility alone keeps it off the page.
    for (const auto& [nome, valor] : valores)
        R.summary.Find(std::string("vl") + nome).text = Valor(valor);
    // Must run before the preview draws the report, since it decides whether the logo can be drawn
    // at all.
    RB_RelatorioBeforePrint();
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(R);
}

// The logo, read at every printing; while there is none the image is left out, as an image
// element without data cannot be drawn.
void TF_Titulo_Pagar_Detalhe::RB_RelatorioBeforePrint()
{
    auto& logo = RB_Relatorio.page_header.Find("imgLogo");
    if (const auto imagem = U_TALVO::LogotipoEmpresa())
        logo.image_data.assign(imagem->begin(), imagem->end());
    logo.visible = !logo.image_data.empty();
}

// The leading :: is required: inside the class the plain name finds this method, which hides the
// free function that does the work on the four panels.
void TF_Titulo_Pagar_Detalhe::ExibePainelMoeda(bool Estrangeira)
{
    ::ExibePainelMoeda({pLegenda, pMoedaNacional, pCotacao, pMoedaEstrangeira}, Estrangeira);
}

void TF_Titulo_Pagar_Detalhe::MostraPainelMoeda()
{
    const platform::text::Variant indice = Titulo().FieldByName("CODIGO_INDICE").AsVariant();
    // A title without an index counts as national. Both codes are compared as numbers, so a
    // difference in how they are written does not make a title look foreign.
    const bool estrangeira = !indice.IsNull() && Num(indice) != Num(U_TALVO::LeConfiguracao("MOEDA_NACIONAL"));
    // The currency symbol is looked up only for a foreign title, and before the panels are
    // switched, so that the panel does not appear with an earlier title's symbol.
    if (estrangeira)
        lblMoedaEstrangeira->Caption = CifraMoeda(indice);
    ExibePainelMoeda(estrangeira);
}
