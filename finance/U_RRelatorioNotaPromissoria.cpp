/*
 * Prints promissory notes, one framed form per title, with a list of the receipts the note stands
 * for below it. ImprimeNotasPromissorias puts the title keys under key 0 of the shared key list
 * and the main query reads them from there, so the list has to be filled before that query opens.
 * The constructor lays out the bands once, with some labels left empty. Before a note prints,
 * DetailBeforePrint reopens the receipts query for the current title and fills those labels, which
 * it finds by name, so a label renamed in CriaNota must be renamed there too.
 */
#include "finance/U_RRelatorioNotaPromissoria.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/print/TextPage.h"
#include "platform/report/Render.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"

#include <tuple>

using platform::report::Band;
using platform::report::Element;
using platform::report::Font;
using platform::text::Variant;

namespace U_RRelatorioNotaPromissoria {

namespace {

// The longest start of the text that fits the width, cut between characters.
std::string Corta(const Font& Fonte, const std::string& Texto, double Largura)
{
    // Splitting into characters first keeps a cut from landing inside a multi-byte UTF-8 sequence
    // such as "ç".
    const std::vector<std::string> glifos = platform::print::SplitUtf8(Texto);
    // Binary search over the count of characters: cabe is a count taken to fit, alem one taken not
    // to. With 5 characters of which 4 fit, the pair goes (0,6), (3,6), (4,6), (4,5) and the
    // result is 4 characters. An empty text starts at (0,1) and skips the loop.
    std::size_t cabe = 0, alem = glifos.size() + 1;
    const auto inicio = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += glifos[i];
        return s;
    };
    while (alem - cabe > 1) {
        const std::size_t meio = (cabe + alem) / 2;
        if (platform::report::TextWidth(Fonte, inicio(meio)) <= Largura)
            cabe = meio;
        else
            alem = meio;
    }
    return inicio(cabe);
}

}

std::pair<std::string, std::string> DuasLinhas(const Font& Fonte, double Largura, double LarguraSegunda,
                                               const std::string& Texto)
{
    // The long fill makes even a short text wrap into a second line. Just the first two wrapped
    // lines are returned, so the text itself has to fit in two lines.
    const std::vector<std::string> linhas =
        platform::report::WrapText(Fonte, Texto + U_TALVO::ReplicaTexto(" *", 300), Largura);
    // Wrapping breaks before the margin, so more fill is added to the wrapped line and then cut to
    // the exact width. A line that does not exist starts empty and becomes pure fill.
    const std::string preenchimento = U_TALVO::ReplicaTexto(" *", 80);
    const auto linha = [&](std::size_t i, double Corte) {
        return Corta(Fonte, (i < linhas.size() ? linhas[i] : std::string()) + preenchimento, Corte);
    };
    return {linha(0, Largura), linha(1, LarguraSegunda)};
}

std::string VencimentoPorExtenso(int Dia, const std::string& Mes, int Ano)
{
    return platform::text::NumeroPorExtenso(Dia) + " dia(s) do mês de " + Mes + " do ano de " +
           platform::text::NumeroPorExtenso(Ano);
}

}

namespace {

// Width of the frame and of the line that closes the receipts list. The right-hand elements end at
// 188, for example 110 + 78, which leaves 2 to the frame.
constexpr double kLargura = 190;
// Used with 20 added, for both the first due-date label and the dotted line under it, so the two
// stay equally long: 16 + 170 ends at 186.
constexpr double kLinhaExtenso = 150;

// The name is what Banda.Find later looks up, so a label filled at print time needs a name unique
// within its band.
Element Rotulo(const char* Nome, double Left, double Top, double Width, std::string Texto, double Tamanho = 9,
               bool Negrito = false)
{
    Element e = platform::report::Label(Left, Top, Width, 5, std::move(Texto));
    e.name = Nome;
    e.font = {"Arial", Tamanho, Negrito};
    return e;
}

// The "@" before the column name keeps a bound field's name distinct from the names of the plain
// labels.
Element Campo(const char* Campo, double Left, double Top, double Width, const char* Formato = "", bool Negrito = false)
{
    Element e = platform::report::DBText(Left, Top, Width, 5, Campo, Formato);
    e.name = std::string("@") + Campo;
    e.font = {"Arial", 9, Negrito};
    return e;
}

}

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria(platform::ui::Component* AOwner, std::string AName)
    : TF_Relatorio_Default(AOwner, std::move(AName))
{
    QRBand2.visible = false;
    QRBand4.visible = false;
    // TO_CHAR pads the month name with blanks, hence the RTRIM. The inner joins mean that a title
    // without a matching client or company row gives no note.
    Q_Relatorio.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER, TO_CHAR(T.DATA_VENCIMENTO, 'DD') DIA_VENCIMENTO,",
         "       RTRIM(TO_CHAR(T.DATA_VENCIMENTO, 'Month')) MES_VENCIMENTO, TO_CHAR(T.DATA_VENCIMENTO, 'YYYY') ANO_VENCIMENTO,",
         "       T.NUMERO_TITULO, T.VALOR, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC CGC_EMPRESA,",
         "       E.CIDADE || '/' || E.UF CIDADE_UF, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE,",
         "       'RG: ' || C.INSCRICAO_ESTADUAL RG_CLIENTE,",
         "       C.ENDERECO || ' ' || C.NUMERO || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || '/' || C.UF ENDERECO_CLIENTE,",
         "       E.CIDADE || '/' || E.UF || ', ' || TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"});
    // The parameter is the note's own title. The rows are the titles whose receipts are linked to
    // it, with the title's value beside the net value of that receipt.
    Q_Titulos.SQL().AddStrings(
        {"SELECT T.NUMERO_TITULO, T.VALOR, R.VALOR_LIQUIDO",
         "  FROM TALVO_FIN.LINK_RECEBIMENTO_NOTA L",
         "  JOIN TALVO_FIN.RECEBIMENTO_TITULO R ON R.ID_RECEBIMENTO_TITULO = L.ID_RECEBIMENTO_TITULO",
         "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
         " WHERE L.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"});
    QuickRep1.data = &relatorio_;
    CriaNota();
    CriaTitulos();
}

// Builds the fixed wording and the bound fields of one note. Labels created with an empty text are
// the ones DetailBeforePrint fills.
void TF_RRelatorioNotaPromissoria::CriaNota()
{
    Band& d = QuickRep1.detail;
    // The band is 4 higher than the frame, which leaves a gap before the receipts list.
    d.height = 92;
    d.Add(platform::report::Rectangle(0, 0, kLargura, 88, 0.3));
    d.Add(Rotulo("QRLabelVencimento", 110, 3, 78, "", 10, true)).align = platform::report::Align::Right;
    d.Add(Rotulo("QRLabel2", 3, 11, 8, "Nº", 10, true));
    d.Add(Campo("NUMERO_TITULO", 12, 11, 60, "", true));
    d.Add(Campo("VALOR", 128, 11, 60, "R$,0.00", true)).align = platform::report::Align::Right;
    d.Add(Rotulo("QRLabel3", 3, 21, 12, "Ao (s)"));
    // The widths of this label and the next decide how the due date wraps and where the fill is
    // cut, so changing them changes the text as well as the layout.
    d.Add(Rotulo("QRLabelData1", 16, 21, kLinhaExtenso + 20, ""));
    d.Add(Rotulo("QRLabelData2", 3, 28, 104, ""));
    d.Add(Rotulo("QRLabel4", 108, 28, 80, "pagarei por esta única via de NOTA PROMISSÓRIA"));
    // The due date in words stands over dotted lines.
    for (const auto& [left, top, width] : {std::tuple{16.0, 26.0, kLinhaExtenso + 20}, std::tuple{3.0, 33.0, 104.0}})
        d.Add(platform::report::Line(left, top, width, 0)).dotted = true;
    d.Add(Rotulo("QRLabel5", 3, 35, 8, "ao"));
    d.Add(Campo("RAZAO_SOCIAL_EMPRESA", 12, 35, 110, "", true));
    d.Add(Rotulo("QRLabel6", 124, 35, 18, "CPF/CNPJ"));
    d.Add(Campo("CGC_EMPRESA", 142, 35, 46));
    d.Add(Rotulo("QRLabel7", 3, 42, 50, "ou à sua ordem, a quantia de"));
    // The amount wraps at 134, the width left beside the wording, while the second line is filled
    // up to 185.
    d.Add(Rotulo("QRLabelValor1", 54, 42, 134, ""));
    d.Add(Rotulo("QRLabelValor2", 3, 49, 185, ""));
    d.Add(Rotulo("QRLabel8", 3, 56, 70, "em moeda corrente deste país, pagável em "));
    d.Add(Campo("CIDADE_UF", 73, 56, 80));
    d.Add(Rotulo("QRLabel9", 3, 66, 18, "Emitente:"));
    d.Add(Campo("RAZAO_SOCIAL_CLIENTE", 22, 66, 90, "", true));
    d.Add(Rotulo("QRLabel10", 3, 72, 18, "CPF/CNPJ:"));
    d.Add(Campo("CGC_CLIENTE", 22, 72, 40));
    d.Add(Campo("RG_CLIENTE", 64, 72, 48));
    d.Add(Rotulo("QRLabel11", 3, 78, 18, "Endereço:"));
    d.Add(Campo("ENDERECO_CLIENTE", 22, 78, 100));
    d.Add(Campo("DATA_EMISSAO", 124, 70, 64)).align = platform::report::Align::Center;
    d.Add(platform::report::Line(124, 82, 64, 0));
    // The handler calls back into this form, so the form has to outlive the printing of the band.
    d.BeforePrint = [this](Band& b) { DetailBeforePrint(b); };
}

void TF_RRelatorioNotaPromissoria::CriaTitulos()
{
    auto titulos = std::make_shared<platform::report::Report>();
    // The sub-report reads Q_Titulos through its own pipeline. It shows whatever DetailBeforePrint
    // last opened, which is how the list follows the note.
    titulos->data = &titulos_;
    // The heading prints once per note, also when the note stands for no receipt.
    Band& h = titulos->title;
    h.height = 12;
    h.Add(Rotulo("QRLabelReferente", 0, 0, 120, "Nota Promissória referente ao(s) Título(s) :", 9, true));
    h.Add(Rotulo("QRLabel12", 0, 6, 50, "Número Título", 8, true));
    h.Add(Rotulo("QRLabel13", 60, 6, 40, "Valor Título", 8, true)).align = platform::report::Align::Right;
    h.Add(Rotulo("QRLabel14", 110, 6, 40, "Valor Liquidado", 8, true)).align = platform::report::Align::Right;
    Band& d = titulos->detail;
    d.height = 5;
    d.Add(Campo("NUMERO_TITULO", 0, 0, 50));
    d.Add(Campo("VALOR", 60, 0, 40, ",0.00")).align = platform::report::Align::Right;
    d.Add(Campo("VALOR_LIQUIDO", 110, 0, 40, ",0.00")).align = platform::report::Align::Right;
    titulos->summary.height = 4;
    titulos->summary.Add(platform::report::Line(0, 2, kLargura, 0));
    QuickRep1.detail.sub_reports.push_back(titulos);
}

void TF_RRelatorioNotaPromissoria::DetailBeforePrint(Band& Banda)
{
    using namespace U_RRelatorioNotaPromissoria;
    // The query is closed before its parameter changes and reopened afterwards, so that the list
    // below the note belongs to this title and not to the one before.
    Q_Titulos.Close();
    Q_Titulos.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Q_Relatorio.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    Q_Titulos.Open();
    // The three date parts arrive as text from TO_CHAR. The heading uses them as they are, while
    // the sentence in words needs day and year as numbers: "05" stays "05" above and becomes 5
    // below.
    const std::string dia = Q_Relatorio.FieldByName("DIA_VENCIMENTO").AsString();
    const std::string mes = Q_Relatorio.FieldByName("MES_VENCIMENTO").AsString();
    const std::string ano = Q_Relatorio.FieldByName("ANO_VENCIMENTO").AsString();
    Banda.Find("QRLabelVencimento").text = "Vencimento " + dia + " de " + mes + " de " + ano;
    // Each text wraps at the width of its first line; each label cuts the fill at its own width.
    const auto preenche = [&Banda](const char* Primeira, const char* Segunda, const std::string& Texto) {
        // References into the band, so assigning the text changes the elements about to be
        // printed.
        Element& l1 = Banda.Find(Primeira);
        Element& l2 = Banda.Find(Segunda);
        std::tie(l1.text, l2.text) = DuasLinhas(l1.font, l1.width, l2.width, Texto);
    };
    preenche("QRLabelData1", "QRLabelData2",
             VencimentoPorExtenso(platform::text::StrToInt(dia), mes, platform::text::StrToInt(ano)));
    preenche("QRLabelValor1", "QRLabelValor2",
             platform::text::ValorPorExtenso(Q_Relatorio.FieldByName("VALOR").AsFloat()));
}

void ImprimeNotasPromissorias(platform::ui::Component* Owner, const std::vector<double>& Titulos)
{
    // Without this, titles left under key 0 by an earlier call would be printed as well. An empty
    // Titulos leaves the list empty and the query without rows.
    U_TALVO::LimpaClausulaIn(0);
    for (double t : Titulos)
        U_TALVO::InsereClausulaIn(0, Variant(t));
    auto relatorio = std::make_unique<TF_RRelatorioNotaPromissoria>(Owner);
    // Closing first makes the query run again on the key list just written.
    relatorio->Q_Relatorio.Close();
    relatorio->Q_Relatorio.Open();
    // The form is destroyed when this function returns, so the preview has to be done with it by
    // then.
    relatorio->Preview();
}
