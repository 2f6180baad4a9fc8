/*
 * Lays out and fills the report of one purchase invoice: a block of invoice data followed by a
 * list of its items. The constructor builds the layout with empty value labels and prepares the
 * item query without opening it. Data arrives only in QuickRep1BeforePrint, which reads the
 * invoice from the caller's dataset, opens the items and writes the labels by name.
 * SetEmpresaDestino therefore has to be called before the report is previewed or printed.
 */
#include "purchasing/U_Relatorio_Nota_Entrada_Unica.h"

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

#include <memory>

using platform::report::Align;
using platform::report::Band;
using platform::report::Element;

namespace {

constexpr double kLargura = 190;

// The name is how QuickRep1BeforePrint finds a value label again, so renaming one means changing
// both places.
Element Rotulo(const char* Nome, double Left, double Top, double Width, std::string Texto, bool Negrito = false)
{
    Element e = platform::report::Label(Left, Top, Width, 5, std::move(Texto));
    e.name = Nome;
    e.font = {"Arial", 9, Negrito};
    return e;
}

Element Campo(const char* Campo, double Left, double Top, double Width, const char* Formato = "")
{
    Element e = platform::report::DBText(Left, Top, Width, 5, Campo, Formato);
    e.name = std::string("@") + Campo;
    e.font = {"Arial", 8};
    return e;
}

}

TF_Relatorio_Nota_Entrada_Unica::TF_Relatorio_Nota_Entrada_Unica(platform::ui::Component* AOwner,
                                                                 platform::db::Dataset& Nota)
    : TF_Relatorio_Default(AOwner, "F_Relatorio_Nota_Entrada_Unica"), nota_(Nota)
{
    QRBand2.Find("QRLabel1").text = "Nota de Entrada";
    QRBand2.Find("QRImage1").visible = false;
    // The "> 0" tests also drop items whose warehouse or material is Null. The average cost is
    // taken for the invoice's own company, not for the destination typed by the clerk.
    Q_Item_Entrada.SQL().AddStrings(
        {"SELECT I.CODIGO_MATERIAL, M.NOME NOME_MATERIAL, I.CODIGO_ALMOXARIFADO, I.QUANTIDADE_UND, I.UNIDADE_ENTRADA,",
         "       I.VALOR_TOTAL, TALVO_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, TRUNC(SYSDATE), N.CODIGO_EMPRESA) CUSTO_MEDIO",
         "  FROM TALVO_MAT.ITEM_ENTRADA I",
         "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
         "  JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
         " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "   AND I.CODIGO_ALMOXARIFADO > 0 AND I.CODIGO_MATERIAL > 0",
         " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"});
    CriaNota();
    CriaItens();
    // The inherited handler is saved before it is replaced, so that it still runs, ahead of the
    // filling of this report.
    const auto logotipo = QuickRep1.BeforePrint;
    QuickRep1.BeforePrint = [this, logotipo](platform::report::Report& Relatorio) {
        logotipo(Relatorio);
        QuickRep1BeforePrint();
    };
}

void TF_Relatorio_Nota_Entrada_Unica::SetEmpresaDestino(const std::string& Empresa)
{
    empresaDestino_ = Empresa;
}

void TF_Relatorio_Nota_Entrada_Unica::CriaNota()
{
    Band& d = QuickRep1.detail;
    d.height = 40;
    const struct {
        const char* rotulo;
        const char* titulo;
        const char* valor;
        double left, top;
    } campos[] = {{"QRLabel2", "Número", "QRLabelNumero", 0, 2},
                  {"QRLabel3", "Empresa Origem", "QRLabelEmpresaOrigem", 0, 8},
                  {"QRLabel4", "Empresa Destino", "QRLabelEmpresaDestino", 0, 14},
                  {"QRLabel5", "Entrada", "QRLabelEntrada", 100, 2},
                  {"QRLabel6", "Emissão", "QRLabelEmissao", 100, 8},
                  {"QRLabel7", "Total dos Itens", "QRLabelTotalItens", 100, 14},
                  {"QRLabel8", "Total da Nota", "QRLabelTotalNota", 100, 20}};
    for (const auto& c : campos) {
        d.Add(Rotulo(c.rotulo, c.left, c.top, 30, c.titulo, true));
        // Each value starts 32 to the right of its caption: the left block spans 32 to 82, clear
        // of the captions at 100, and the right block ends at 182, within kLargura.
        d.Add(Rotulo(c.valor, c.left + 32, c.top, 50, ""));
    }
    d.Add(Rotulo("QRLabel9", 0, 28, kLargura, "M A T E R I A I S", true)).align = Align::Center;
    const struct {
        const char* nome;
        const char* titulo;
        double left, width;
        bool direita;
    } colunas[] = {{"QRLabel10", "Item", 0, 14, false},         {"QRLabel11", "Material", 16, 70, false},
                   {"QRLabel12", "Almox.", 88, 12, false},      {"QRLabel13", "Qtde.", 102, 20, true},
                   {"QRLabel14", "Unid.", 124, 10, false},      {"QRLabel15", "Total", 136, 24, true},
                   {"QRLabel16", "C.Médio (R$)", 162, 28, true}};
    // Headings start at 34, below the title that ends at 33, and end at 39 within the band's
    // height of 40. The last column ends at 162 + 28 = 190, exactly kLargura.
    for (const auto& c : colunas)
        d.Add(Rotulo(c.nome, c.left, 34, c.width, c.titulo, true)).align = c.direita ? Align::Right : Align::Left;
}

// The items form a report of their own inside the detail band, so their rows repeat beneath the
// invoice data. Left and width repeat those of the headings in CriaNota and must be changed
// together with them.
void TF_Relatorio_Nota_Entrada_Unica::CriaItens()
{
    auto itens = std::make_shared<platform::report::Report>();
    // A plain pointer to a member of this form: the nested report can be printed only while the
    // form lives.
    itens->data = &itens_;
    Band& d = itens->detail;
    d.height = 5;
    // The format pads with zeros: material 42 prints as 00042.
    d.Add(Campo("CODIGO_MATERIAL", 0, 0, 14, "00000"));
    d.Add(Campo("NOME_MATERIAL", 16, 0, 70));
    d.Add(Campo("CODIGO_ALMOXARIFADO", 88, 0, 12, "000"));
    d.Add(Campo("QUANTIDADE_UND", 102, 0, 20, "###,##0.00")).align = Align::Right;
    d.Add(Campo("UNIDADE_ENTRADA", 124, 0, 10));
    d.Add(Campo("VALOR_TOTAL", 136, 0, 24, "###,##0.00")).align = Align::Right;
    d.Add(Campo("CUSTO_MEDIO", 162, 0, 28, "###,##0.00")).align = Align::Right;
    QuickRep1.detail.sub_reports.push_back(itens);
}

// The items of the invoice read, its numbers put into the band.
void TF_Relatorio_Nota_Entrada_Unica::QuickRep1BeforePrint()
{
    // Closed first so that a second print, or a print after the preview, reads the items again for
    // the record the dataset is on now.
    Q_Item_Entrada.Close();
    Q_Item_Entrada.ParamByName("sequencial_nota_entrada").SetValue(nota_.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_Item_Entrada.Open();
    Band& d = QuickRep1.detail;
    const auto texto = [this](const char* Campo) { return nota_.FieldByName(Campo).DisplayText(); };
    const auto valor = [this](const char* Campo) {
        return platform::text::FormatFloat("###,##0.00", nota_.FieldByName(Campo).AsFloat());
    };
    d.Find("QRLabelNumero").text = texto("NOTA_ENTRADA");
    d.Find("QRLabelEmpresaOrigem").text = texto("CODIGO_EMPRESA");
    d.Find("QRLabelEmpresaDestino").text = empresaDestino_;
    const auto data = [this](const char* Campo) {
        const platform::db::Field& f = nota_.FieldByName(Campo);
        // A missing date prints as blank instead of being formatted as a day.
        return f.IsNull() ? std::string() : platform::text::FormatDateTime("dd/mm/yyyy", f.AsDateTime());
    };
    d.Find("QRLabelEntrada").text = data("DATA_ENTRADA");
    d.Find("QRLabelEmissao").text = data("DATA_EMISSAO");
    d.Find("QRLabelTotalItens").text = valor("TOTAL_PRODUTOS");
    d.Find("QRLabelTotalNota").text = valor("VALOR_TOTAL");
}
