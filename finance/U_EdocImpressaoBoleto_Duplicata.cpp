// The laser duplicata of the slip generation form: two copies of one title a page, A4, in millimetres.
#include "finance/U_EdocImpressaoBoleto.h"

#include "core/U_TALVO.h"

#include <string>

namespace {

namespace r = platform::report;

// CampoLinhas keeps its box; CampoCrescente grows to its lines.
enum Tipo { Texto, Campo, CampoLinhas, CampoCrescente, Figura };

// One row of the form: a box in millimetres from the top left of a copy, and what fills it.
// Elemento turns each row into a report element, once per copy, so a row added to kItens shows up
// on both halves of the page.
struct Item {
    double left, top, width, height;
    Tipo tipo;
    // The printed words themselves for Texto; for the other kinds, the name of a Q_Duplicata
    // column, so it must match a column alias of the SQL in MontaDuplicata.
    const char* conteudo;
    // Font size; 0 leaves the element's own size, as the LOGOTIPO row does because a picture has
    // no text.
    double pontos;
    bool negrito, italico;
    r::Align alinhamento;
    // Display format, passed on just for Campo; Elemento ignores it for the other kinds. An empty
    // one, as DESCONTO has, asks for no particular format.
    const char* formato;
    bool times;
};

// Short names for the alignments keep the rows of kItens readable as a table.
constexpr auto E = r::Align::Left;
constexpr auto C = r::Align::Center;
constexpr auto D = r::Align::Right;
// The part after the semicolon formats negative amounts, which keep the same two decimals behind a
// minus sign.
constexpr const char* kValor = "#,0.00;-#,0.00";
constexpr const char* kData = "dd/mm/yyyy";

// The first copy; the second repeats it 140.5 mm lower.
const Item kItens[] = {
    {2.1, 3.2, 51.9, 28.0, Figura, "LOGOTIPO", 0, false, false, E, "", false},
    {61.4, 3.4, 129.9, 6.1, Campo, "EMPRESA", 12, true, true, C, "", true},
    {61.4, 10.1, 129.9, 4.5, Campo, "ENDERECO_EMPRESA", 10, false, true, C, "", true},
    {61.4, 15.1, 129.9, 4.0, Campo, "CIDADE_FONE_EMPRESA", 10, false, true, C, "", true},
    {61.4, 19.6, 129.9, 4.0, Campo, "CNPJ_INSC_EMPRESA", 10, false, true, C, "", true},
    {61.4, 27.0, 33.6, 4.2, Texto, "DATA DE EMISSÃO:", 10, true, false, E, "", false},
    {96.3, 27.0, 59.3, 4.2, Campo, "DATA_EMISSAO", 12, true, false, D, kData, false},
    {14.3, 34.1, 19.1, 4.2, Texto, "F A T U R A", 10, true, false, C, "", false},
    {54.5, 34.1, 27.8, 4.2, Texto, "D U P L I C A T A", 10, true, false, C, "", false},
    {136.3, 34.1, 52.9, 4.0, Texto, "Para uso da Instituição Financeira", 10, false, false, E, "", false},
    {98.7, 35.5, 23.5, 4.2, Texto, "VENCIMENTO", 10, true, false, E, "", false},
    {1.6, 39.7, 22.0, 4.0, Texto, "Valor R$", 10, false, false, C, "", false},
    {24.3, 39.7, 21.7, 4.0, Texto, "Número", 10, false, false, C, "", false},
    {46.8, 39.7, 21.7, 4.0, Texto, "Valor R$", 10, false, false, C, "", false},
    {69.3, 39.7, 22.0, 4.0, Texto, "N° Ordem", 10, false, false, C, "", false},
    {1.6, 45.8, 22.2, 4.0, Campo, "VALOR_FATURA", 10, false, false, C, kValor, false},
    {24.3, 45.8, 21.7, 4.0, Campo, "NUMERO_FATURA", 10, false, false, C, "", false},
    {46.8, 45.8, 21.7, 4.0, Campo, "VALOR_DUPLICATA", 10, false, false, C, kValor, false},
    {69.3, 45.8, 22.0, 4.0, Campo, "NUMERO_DUPLICATA", 10, false, false, C, "", false},
    {92.1, 45.8, 37.6, 4.0, Campo, "DATA_VENCIMENTO", 11, true, false, C, kData, false},
    {1.9, 53.7, 20.6, 4.0, Texto, "Desconto de ", 10, false, false, E, "", false},
    {23.5, 53.7, 53.7, 4.0, Campo, "DESCONTO", 10, false, false, E, "", false},
    {78.3, 53.7, 4.8, 4.0, Texto, "até", 10, false, false, E, "", false},
    {83.6, 53.7, 30.4, 4.0, Campo, "DATA_DESCONTO", 10, false, false, E, kData, false},
    {1.6, 59.8, 23.3, 4.0, Texto, "Nome Sacado:", 10, false, false, D, "", false},
    {27.3, 59.8, 167.7, 4.0, Campo, "SACADO", 10, true, false, E, "", false},
    {9.0, 64.6, 15.9, 4.0, Texto, "Endereço:", 10, false, false, D, "", false},
    {27.3, 64.6, 167.7, 4.0, Campo, "ENDERECO", 10, true, false, E, "", false},
    {9.0, 69.3, 15.9, 4.0, Texto, "Município:", 10, false, false, D, "", false},
    {27.3, 69.3, 82.0, 4.0, Campo, "CIDADE", 10, true, false, E, "", false},
    {112.4, 69.3, 11.9, 4.0, Texto, "Estado:", 10, false, false, D, "", false},
    {126.7, 69.3, 12.4, 4.0, Campo, "UF", 10, true, false, E, "", false},
    {149.8, 69.3, 7.4, 4.0, Texto, "Cep:", 10, false, false, E, "", false},
    {161.1, 69.3, 31.2, 4.0, Campo, "CEP", 10, true, false, E, "", false},
    {3.7, 74.1, 21.2, 4.0, Texto, "Praça Pagto.:", 10, false, false, D, "", false},
    {27.3, 74.1, 168.0, 4.0, Campo, "CIDADE", 10, true, false, E, "", false},
    {1.3, 78.8, 23.5, 4.0, Texto, "Insc. CNPJ N°:", 10, false, false, D, "", false},
    {27.3, 78.8, 72.5, 4.0, Campo, "CNPJ", 10, true, false, E, "", false},
    {103.2, 78.8, 21.4, 4.0, Texto, "Inscr. Est. N°:", 10, false, false, D, "", false},
    {127.0, 78.8, 68.3, 4.0, Campo, "INSCRICAO_ESTADUAL", 10, true, false, E, "", false},
    {6.6, 85.2, 20.9, 4.2, Texto, "VALOR POR", 10, true, false, E, "", false},
    {6.6, 90.0, 20.9, 4.2, Texto, "EXTENSO", 10, true, false, C, "", false},
    {36.5, 86.0, 157.7, 7.7, CampoCrescente, "VALOR_EXTENSO", 10, false, false, C, "", true},
    {1.6, 97.1, 193.9, 8.2, CampoLinhas, "MENSAGEM", 10, false, false, E, "", false},
    {4.0, 109.3, 46.6, 4.0, Texto, "Em ______/_______/_______", 10, false, false, C, "", false},
    {4.0, 113.5, 46.6, 3.2, Texto, "Data do Aceite", 8, false, false, C, "", false},
    {110.1, 109.3, 75.9, 4.0, Texto, "_______________________________________", 10, false, false, C, "", false},
    {110.1, 113.5, 75.9, 3.2, Texto, "Assinatura do Sacado", 8, false, false, C, "", false},
    {2.1, 118.8, 193.1, 5.0, Campo, "EMPRESA", 12, true, false, C, "", false},
    {27.3, 125.7, 140.2, 4.0, Texto,
     "________________________________________________________________________", 10, false, false, C, "", false},
    {27.3, 129.9, 140.2, 3.2, Texto, "Assinatura do emitente", 8, false, false, C, "", false},
    {190.2, 130.4, 5.8, 2.6, Texto, "1ª Via", 6, true, false, E, "", false},
};

// A frame of the form, filled with grey when cinza is set and otherwise just outlined.
struct Quadro {
    double left, top, width, height;
    bool cinza;
};
const Quadro kQuadros[] = {
    {0.0, 0.5, 197.3, 133.6, false},  {0.8, 1.6, 54.8, 31.0, false},   {56.1, 1.6, 140.5, 23.5, false},
    {56.1, 25.7, 140.5, 6.9, false},  {0.8, 33.1, 129.4, 18.3, false}, {0.8, 33.1, 45.8, 6.1, true},
    {46.3, 33.1, 45.5, 6.1, true},    {91.5, 33.1, 38.6, 9.8, true},   {91.5, 42.6, 38.6, 8.7, false},
    {130.7, 33.1, 65.9, 25.4, false}, {0.8, 51.1, 129.4, 7.4, false},  {0.8, 59.3, 195.8, 24.1, false},
    {0.8, 83.9, 195.8, 11.9, true},   {0.8, 83.9, 34.1, 11.9, false},  {0.8, 96.3, 195.8, 21.2, false},
    {0.8, 118.0, 195.8, 15.6, false}};

// A separator inside the frames. One length is enough because a line is either horizontal, running
// right from left, or vertical, running down from top.
struct Traco {
    bool horizontal;
    double left, top, comprimento;
};
const Traco kTracos[] = {
    {true, 1.1, 44.5, 91.0},   {false, 23.8, 38.9, 12.4}, {false, 46.3, 38.9, 12.4}, {false, 68.8, 38.9, 12.4},
    {false, 25.9, 59.5, 23.5}, {true, 0.8, 64.0, 195.5},  {true, 1.1, 68.8, 195.5},  {true, 1.1, 73.6, 195.5},
    {true, 1.1, 78.3, 195.5},  {false, 110.9, 68.8, 4.8}, {false, 125.7, 68.8, 4.8}, {false, 147.4, 68.8, 4.8},
    {false, 159.0, 68.8, 4.8}, {false, 101.6, 78.3, 4.8}, {false, 125.9, 78.3, 4.8}};

// Builds the report element of one row for one copy: deslocamento shifts it down the page and via
// is the copy's own caption. The kind picks the element class first; the settings common to all
// the kinds are applied afterwards.
r::Element Elemento(const Item& i, double deslocamento, const char* via)
{
    const double topo = i.top + deslocamento;
    const bool linhas = i.tipo == CampoLinhas || i.tipo == CampoCrescente;
    // The memo starts with empty text, and neither it nor the image receives its column here; the
    // field is set further down. A Campo gets its column and format straight away.
    r::Element e = i.tipo == Texto   ? r::Label(i.left, topo, i.width, i.height, i.conteudo)
                   : i.tipo == Figura ? r::Image(i.left, topo, i.width, i.height)
                   : linhas           ? r::Memo(i.left, topo, i.width, i.height, "")
                                      : r::DBText(i.left, topo, i.width, i.height, i.conteudo, i.formato);
    // The caption in the table doubles as the marker of the row to replace. If its wording changes
    // there but not here, the test fails and both copies carry the same caption. The std::string
    // makes this a comparison of text, not of pointers.
    if (i.tipo == Texto && std::string(i.conteudo) == "1ª Via")
        e.text = via;
    if (i.tipo == Figura || linhas) {
        e.field = i.conteudo;
        // True for the picture as well as for CampoCrescente. MENSAGEM, the one CampoLinhas row,
        // is thus held to its 8.2 mm and can't run into the acceptance lines below it.
        e.stretch = i.tipo != CampoLinhas;
        e.word_wrap = true;
    }
    e.font.size = i.pontos == 0 ? e.font.size : i.pontos;
    e.font.bold = i.negrito;
    e.font.italic = i.italico;
    // Without the flag the family stays the element's default; the company heading and the amount
    // in words are the rows that set it.
    if (i.times)
        e.font.family = "Times New Roman";
    e.align = i.alinhamento;
    return e;
}

}

// Lays out the duplicata report, gives its query the SQL and ties the two together; it neither
// opens the query nor prints. Elements and SQL lines are added without clearing what is there, so
// it must run once per form: a second run would draw everything twice and append a second
// statement to the first.
void TF_eDocImpressaoBoleto::MontaDuplicata()
{
    ppRpDuplicata.page = platform::report::PageSetup::A4();
    // Margins of 6.35 on all sides leave 197.3 by 284.3 of the A4 sheet.
    ppRpDuplicata.page.margin_top = ppRpDuplicata.page.margin_left = ppRpDuplicata.page.margin_right =
        ppRpDuplicata.page.margin_bottom = 6.35;
    // One detail holds both copies, and its height keeps a page to one title: 278.871 fits once in
    // the 284.3 available, but not twice. It also has to cover the second copy, whose outer frame
    // ends at 140.5 + 0.5 + 133.6 = 274.6.
    ppRpDuplicata.detail.height = 278.871;
    // The first copy's outer frame ends at 134.1 and the second's starts at 141.0, which leaves
    // 6.9 between them. A smaller shift narrows that gap, and a larger one pushes the second copy
    // towards the end of the detail.
    for (const auto& [deslocamento, via] : {std::pair{0.0, "1ª Via"}, std::pair{140.5, "2ª Via"}}) {
        // Frames are added before separators and texts, so that where elements are painted in the
        // order they were added, the grey fill lies beneath the captions.
        for (const Quadro& q : kQuadros) {
            auto& e = ppRpDuplicata.detail.Add(r::Rectangle(q.left, q.top + deslocamento, q.width, q.height));
            e.filled = q.cinza;
            e.fill_rgb = q.cinza ? 0xC0C0C0 : 0;
        }
        for (const Traco& t : kTracos)
            ppRpDuplicata.detail.Add(t.horizontal ? r::Line(t.left, t.top + deslocamento, t.comprimento, 0)
                                                  : r::Line(t.left, t.top + deslocamento, 0, t.comprimento));
        for (const Item& i : kItens)
            ppRpDuplicata.detail.Add(Elemento(i, deslocamento, via));
    }
    // The first half takes titles related directly to an invoice. The second takes those related
    // just to an order, whose invoice number is null, and reaches the invoice through the order;
    // there the duplicata's value, in figures and in words, is the invoice total instead of the
    // title's value. The null test keeps a relationship row out of both halves. Column names come
    // from the first half, so both must list the same columns in the same order. The invoices must
    // be in CLAUSULA_IN under key 8 before the query is opened; with none there, it returns no
    // rows.
    Q_Duplicata.SQL().AddStrings(
        {"SELECT E.RAZAO_SOCIAL EMPRESA, E.ENDERECO || ' ' || E.NUMERO ENDERECO_EMPRESA, E.BAIRRO BAIRRO_EMPRESA,",
         "       E.CIDADE || '-' || E.UF || '             Fone ' || E.FONE CIDADE_FONE_EMPRESA,",
         "       'Insc. CNPJ: ' || E.CGC || '             Insc. Est.: ' || E.INSCRICAO_ESTADUAL CNPJ_INSC_EMPRESA,",
         "       N.NOTA_SAIDA NUMERO_FATURA, N.VALOR_TOTAL VALOR_FATURA, T.NUMERO_TITULO NUMERO_DUPLICATA,",
         "       T.VALOR VALOR_DUPLICATA, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.DESCONTO, T.DATA_DESCONTO,",
         "       C.RAZAO_SOCIAL SACADO, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CIDADE, C.UF, C.CEP, C.INSCRICAO_ESTADUAL,",
         "       TALVO.FORMATA_CNPJ(C.CGC) CNPJ, '**' || TALVO.EXTENSO(T.VALOR) || '**' VALOR_EXTENSO,",
         "       N.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER, E.LOGOTIPO,",
         "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à ' ||",
         "       E.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.' MENSAGEM",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO.CLAUSULA_IN K ON K.CHAVE = 8 AND K.NUMERO = N.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)",
         "UNION ALL",
         "SELECT E.RAZAO_SOCIAL, E.ENDERECO || ' ' || E.NUMERO, E.BAIRRO,",
         "       E.CIDADE || '-' || E.UF || '             Fone ' || E.FONE,",
         "       'Insc. CNPJ: ' || E.CGC || '             Insc. Est.: ' || E.INSCRICAO_ESTADUAL,",
         "       N.NOTA_SAIDA, N.VALOR_TOTAL, T.NUMERO_TITULO, N.VALOR_TOTAL, T.DATA_EMISSAO, T.DATA_VENCIMENTO,",
         "       T.DESCONTO, T.DATA_DESCONTO, C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO, C.CIDADE, C.UF, C.CEP,",
         "       C.INSCRICAO_ESTADUAL, TALVO.FORMATA_CNPJ(C.CGC), '**' || TALVO.EXTENSO(N.VALOR_TOTAL) || '**',",
         "       N.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER, E.LOGOTIPO,",
         "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à ' ||",
         "       E.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.'",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND R.SEQUENCIAL_NOTA_SAIDA IS NULL",
         "  JOIN TALVO.CLAUSULA_IN K ON K.CHAVE = 8 AND K.NUMERO = N.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS)",
         " ORDER BY SACADO, NUMERO_FATURA, DATA_VENCIMENTO"});
    // The report reads Q_Duplicata through DS_Duplicata and this pipeline, so the detail repeats
    // for each row in the query's order: payer, invoice number, due date.
    ppRpDuplicata.data = &ppBDEPpDuplicata;
}
