/*
 * Prints a landscape receipt of the materials of one purchase invoice, with its supplier, purchase
 * orders, authorizers and executors above the item list. The constructor widens the inherited
 * page, sets the text of four queries and builds the bands, but neither sets their sequencial_nota
 * parameter nor opens them; that has to happen before printing. QuickRep1BeforePrint then keeps
 * the invoice data as text, and the column header's own event writes it into the labels together
 * with the lists gathered from the other three queries.
 */
#include "purchasing/U_Relatorio_Recibo_Nota.h"

#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"

#include <functional>

platform::ui::ComponentRef<TF_Relatorio_Recibo_Nota> F_Relatorio_Recibo_Nota;

using platform::report::Align;
using platform::report::Band;
using platform::report::Element;
using platform::report::Orientation;
using platform::report::PageSetup;
using platform::report::Px;

namespace {

constexpr const char* kFormatoQuantidade = "###,###,##0.00";

// Returns the element stored in the band, not the local copy, so a caller can still set its
// alignment; the callers here do so at once, before adding another.
Element& Rotulo(Band& Banda, const char* Nome, double Left, double Top, double Width, std::string Texto,
                bool Negrito = false)
{
    Element e = platform::report::Label(Left, Top, Width, 5, std::move(Texto));
    e.name = Nome;
    e.font = {"Arial", 9, Negrito};
    return Banda.Add(e);
}

Element& Campo(Band& Banda, const char* Campo, double Left, double Width, const char* Formato = "")
{
    Element e = platform::report::DBText(Left, 0, Width, 5, Campo, Formato);
    e.name = std::string("@") + Campo;
    e.font = {"Arial", 8};
    return Banda.Add(e);
}

// Each row's text with "; " behind it.
std::string Concatena(platform::db::Dataset& Q, const std::function<std::string()>& Peca)
{
    // Orders 15 and 16 of 2024 give "15/2024; 16/2024; ", with the separator after the last one
    // too; no rows give an empty text. Starting at First makes a repeated call return the whole
    // list again, and the dataset is left at its end.
    std::string texto;
    for (Q.First(); !Q.Eof(); Q.Next())
        texto += Peca() + "; ";
    return texto;
}

// The landscape page: the title and the footer's right-hand controls follow the wider band.
void Paisagem(TF_Relatorio_Default& Relatorio)
{
    // Reads the page at the moment of each call, so the same lambda measures the band before and
    // after the page is replaced.
    const auto largura = [&] {
        const PageSetup& p = Relatorio.QuickRep1.page;
        return p.width - p.margin_left - p.margin_right;
    };
    // Has to be taken before the page changes. With equal side margins on both pages, the A4 band
    // grows by 297 - 210 = 87 mm.
    const double retrato = largura();
    Relatorio.QuickRep1.page = PageSetup::A4(Orientation::Landscape);
    const double acrescimo = largura() - retrato;
    Relatorio.Elemento("QRLabel1").width += acrescimo;
    for (Band* banda : {&Relatorio.QRBand2, &Relatorio.QRBand4})
        for (Element& e : banda->elements)
            if (e.kind == platform::report::ElementKind::Line)
                e.width += acrescimo;
    // These controls move by a fixed pixel distance converted with Px, not by the growth computed
    // above, so another paper size would need that constant changed as well.
    for (const char* nome : C_Listagem::kRodapeMovel)
        Relatorio.Elemento(nome).left += Px(C_Listagem::kDeslocamentoPaisagem);
}

}

TF_Relatorio_Recibo_Nota::TF_Relatorio_Recibo_Nota(platform::ui::Component* AOwner)
    : TF_Relatorio_Default(AOwner, "F_Relatorio_Recibo_Nota")
{
    // Done before the bands are filled, because their layout counts on the wider page: the
    // purchase order label alone reaches 24 + 250 = 274.
    Paisagem(*this);
    QRBand2.Find("QRLabel1").text = "Recibo Materiais";
    // The inner joins drop an item whose material is not found, and leave the whole receipt empty
    // when the invoice's supplier is not found.
    Q_Recibo.SQL().AddStrings(
        {"SELECT N.NOTA_ENTRADA, N.DATA_ENTRADA, F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, I.CODIGO_MATERIAL, M.NOME,",
         "       I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.QUANTIDADE_CONFERIDA",
         "  FROM TALVO_MAT.ITEM_ENTRADA I",
         "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
         "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
         "  JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
         " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota",
         " ORDER BY M.NOME"});
    // DISTINCT because several delivery rows can link the same order to one invoice.
    Q_Ordem_Compra.SQL().AddStrings({"SELECT DISTINCT OCE.ANO_ORDEM_COMPRA, OCE.NUMERO_ORDEM_COMPRA",
                                     "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
                                     " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota",
                                     " ORDER BY OCE.ANO_ORDEM_COMPRA, OCE.NUMERO_ORDEM_COMPRA"});
    // The order's TIPO_ALCADA decides where its authorizers come from: 'E' reads
    // USUARIO_ALCADA_ESPECIAL and 'N' reads USUARIO_ALCADA, while orders of another type add
    // nobody. A name found both ways is listed once, and a name missing from ALL_USERS is left
    // out.
    Q_Autorizante.SQL().AddStrings(
        {"SELECT DISTINCT U.USERNAME",
         "  FROM ALL_USERS U",
         " WHERE U.USERNAME IN (SELECT UAE.USERNAME",
         "                        FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         "                        JOIN TALVO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
         "                         AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
         "                        JOIN TALVO_MAT.USUARIO_ALCADA_ESPECIAL UAE ON UAE.SEQUENCIAL_ALCADA = OC.SEQUENCIAL_ALCADA",
         "                       WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND OC.TIPO_ALCADA = 'E'",
         "                      UNION",
         "                      SELECT UA.USERNAME",
         "                        FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         "                        JOIN TALVO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
         "                         AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
         "                        JOIN TALVO_MAT.USUARIO_ALCADA UA ON UA.SEQUENCIAL_ALCADA = OC.SEQUENCIAL_ALCADA",
         "                       WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND OC.TIPO_ALCADA = 'N')",
         " ORDER BY U.USERNAME"});
    // The executors are the users on the order items; DISTINCT lists a user of many items once.
    Q_Executor.SQL().AddStrings({"SELECT DISTINCT IC.USUARIO",
                                 "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
                                 "  JOIN TALVO_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
                                 "   AND IC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA",
                                 " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota",
                                 " ORDER BY IC.USUARIO"});
    CriaCabecalho();
    CriaItens();
    // Saved before the replacement, so the inherited handler still runs, and runs first.
    const auto logotipo = QuickRep1.BeforePrint;
    QuickRep1.BeforePrint = [this, logotipo](platform::report::Report& Relatorio) {
        logotipo(Relatorio);
        QuickRep1BeforePrint();
    };
}

void TF_Relatorio_Recibo_Nota::CriaCabecalho()
{
    Band& c = QuickRep1.column_header;
    c.height = 52;
    const struct {
        const char* nome;
        const char* texto;
        double left, top, width;
    } rotulos[] = {{"QRLabel2", "Nota:", 0, 2, 20},
                   {"QRLabel3", "Fornecedor:", 0, 8, 20},
                   {"QRLabel4", "Dt. Entrada:", 180, 2, 20},
                   {"QRLabel8", "O.C.:", 0, 14, 20},
                   {"QRLabel17", "Autorizante Compra:", 0, 20, 40},
                   {"QRLabel18", "Executor Compra:", 0, 26, 40},
                   {"QRLabel19", "Receptor Compra:", 0, 32, 40}};
    for (const auto& r : rotulos)
        Rotulo(c, r.nome, r.left, r.top, r.width, r.texto, true);
    // Created empty and found again by name in ColumnHeaderBand1BeforePrint, so the names in both
    // places must agree.
    Rotulo(c, "QRLabel9", 24, 14, 250, "");
    Rotulo(c, "QRLabel20", 42, 20, 230, "");
    Rotulo(c, "QRLabel21", 42, 26, 230, "");
    Rotulo(c, "QRLabel22", 42, 32, 230, "");
    Rotulo(c, "QRLabelNota", 24, 2, 100, "");
    Rotulo(c, "QRLabelFornecedor", 24, 8, 150, "");
    Rotulo(c, "QRLabelEntrada", 204, 2, 40, "");
    Rotulo(c, "QRLabel10", 0, 40, 60, "Itens", true);
    const struct {
        const char* nome;
        const char* texto;
        double left, width;
        bool direita;
    } colunas[] = {{"QRLabel11", "Código", 0, 20, false},        {"QRLabel12", "Material", 22, 120, false},
                   {"QRLabel13", "Und.", 144, 14, false},        {"QRLabel14", "Qtd. Nota", 160, 30, true},
                   {"QRLabel15", "Qtd. Conferida", 192, 30, true}};
    // The headings end at 46 + 5 = 51, just inside the band's height of 52.
    for (const auto& col : colunas)
        Rotulo(c, col.nome, col.left, 46, col.width, col.texto, true).align = col.direita ? Align::Right : Align::Left;
    c.BeforePrint = [this](Band& Banda) { ColumnHeaderBand1BeforePrint(Banda); };
}

void TF_Relatorio_Recibo_Nota::CriaItens()
{
    Band& d = QuickRep1.detail;
    d.height = 5;
    // The items are the report's main data, so the detail band repeats for each row of the query.
    // Left and width repeat the headings of CriaCabecalho: "Qtd. Nota" and its quantity both span
    // 160 to 190, aligned right.
    QuickRep1.data = &itens_;
    Campo(d, "CODIGO_MATERIAL", 0, 20);
    Campo(d, "NOME", 22, 120);
    Campo(d, "UNIDADE_ENTRADA", 144, 14);
    Campo(d, "QUANTIDADE_UND", 160, 30, kFormatoQuantidade).align = Align::Right;
    Campo(d, "QUANTIDADE_CONFERIDA", 192, 30, kFormatoQuantidade).align = Align::Right;
}

void TF_Relatorio_Recibo_Nota::QuickRep1BeforePrint()
{
    // Cleared first so that a form used again for an invoice without items does not show the data
    // of the one before.
    nota_ = fornecedor_ = entrada_ = "";
    if (!Q_Recibo.Active() || Q_Recibo.IsEmpty())
        return;
    // The rows all belong to one invoice, so the first supplies the header data. It is copied to
    // strings because the items move this query on during the print.
    Q_Recibo.First();
    const auto texto = [this](const char* Campo) { return Q_Recibo.FieldByName(Campo).AsString(); };
    nota_ = texto("NOTA_ENTRADA");
    fornecedor_ = texto("CODIGO_FORNECEDOR") + "-" + texto("RAZAO_SOCIAL");
    const platform::db::Field& entrada = Q_Recibo.FieldByName("DATA_ENTRADA");
    if (!entrada.IsNull())
        entrada_ = platform::text::FormatDateTime("dd/mm/yyyy", entrada.AsDateTime());
}

// The orders, authorizers and executors gathered anew for each print of the band.
void TF_Relatorio_Recibo_Nota::ColumnHeaderBand1BeforePrint(Band& Banda)
{
    // This query and the two below are stepped through instead of Q_Recibo, whose position drives
    // the detail band; moving that one here would disturb the item list.
    Banda.Find("QRLabel9").text = Concatena(Q_Ordem_Compra, [this] {
        return Q_Ordem_Compra.FieldByName("NUMERO_ORDEM_COMPRA").AsString() + "/" +
               Q_Ordem_Compra.FieldByName("ANO_ORDEM_COMPRA").AsString();
    });
    Banda.Find("QRLabel20").text =
        Concatena(Q_Autorizante, [this] { return platform::text::Trim(Q_Autorizante.FieldByName("USERNAME").AsString()); });
    Banda.Find("QRLabel21").text =
        Concatena(Q_Executor, [this] { return platform::text::Trim(Q_Executor.FieldByName("USUARIO").AsString()); });
    Banda.Find("QRLabelNota").text = nota_;
    Banda.Find("QRLabelFornecedor").text = fornecedor_;
    Banda.Find("QRLabelEntrada").text = entrada_;
}
