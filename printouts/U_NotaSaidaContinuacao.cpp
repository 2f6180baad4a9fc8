/*
 * Prints an outgoing invoice on two fixed forms, Brisamar and Ostrabel, through one paging routine
 * driven by a Layout table for each. Imprime sets up the printer and hands notes to ImprimeNota,
 * which prints the header, the titles and the items, then calls the form's closing. Estado carries
 * the current line, the page counters and the running total from row to row; VerificaPagina reads
 * them to end a full page and open the next. The closing fills the totals boxes, while continued
 * pages get asterisks there. What differs between the forms is plugged into the Layout as
 * positions, styles and function pointers.
 */
#include "printouts/U_NotaSaidaContinuacao.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <cstdio>

namespace U_NotaSaidaContinuacao {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Pos;

namespace {

// The 0 before the decimals keeps a digit there, so a zero amount prints as zero and not as a
// blank.
std::string Dinheiro(double Valor) { return FormatFloat("###,###,##0.00", Valor); }
std::string Dez(double Valor) { return KitImpressao::RetRec(Dinheiro(Valor), 10); }
// Follows both the carry-over and the brought-forward text, so the two lines get the same run of
// dots.
const std::string kPontos(43, '.');

using Texto = U_NotaSaidaBlocos::TextoNota;

// The shared totals, carrier and volume boxes of the last page.
struct PosicoesTotais {
    // The layouts fill this struct by position from one braced list, so the field order matters: a
    // field added or moved here shifts the later values in both lists.
    Pos base, icms, produtos, frete, despesas, ipi, total;
    Pos razao, tipo_frete, placa;
    // The only member that is not a position; it must be the eleventh value of each list, between
    // the plate and the carrier's CGC.
    StyleSet estilo_placa;
    Pos cgc, endereco, cidade, uf, inscricao, volumes, especie, marca, bruto, liquido;
};

// Declared ahead because Layout holds functions that take an Estado&, while Estado in turn holds a
// Layout&.
struct Estado;

// Where one of the forms puts what it prints.
struct Layout {
    int linhas, colunas;
    LinesPerInch lpp;
    DefaultPitch pitch;
    // Picks the query that holds the form's item SQL. Itens takes only its text and reads the rows
    // through Q_Item_Nota.
    Query& (*itens)(TNotaFaturadaImpressao&);
    // por_pagina counts item rows, not printed lines: the brought-forward and carry-over lines
    // come on top of it. linha_itens is the line above the first row, since Itens advances before
    // it prints.
    int por_pagina, linha_itens;
    // Printed again at the top of each page that VerificaPagina opens.
    std::vector<Texto> cabecalho;
    // Only on a note's first page.
    std::vector<Texto> primeira_pagina;
    int linha_titulos;
    std::vector<std::array<int, 2>> colunas_titulos;  // due date and value of each title of a line
    int coluna_lacre, coluna_texto;
    // The running total of the carry-over line; the brought-forward line's goes one column left.
    int coluna_transporte = 66;
    StyleSet estilo_texto;
    StyleSet estilo_corpo;
    StyleSet estilo_valor;
    // Prints one product row at the given line. The last argument is the Suframa flag; when it is
    // set, both forms leave the ICMS rate column blank.
    void (*produto)(TRDprint&, int, const Query&, bool);
    // Fills the amount and carrier boxes of a continued page, where the totals are not printed
    // yet.
    std::vector<Asterisco> asteriscos;
    PosicoesTotais totais;
    // The foot of a continued page (its number, the stub) and what the last page adds.
    void (*continua)(Estado&);
    // Runs once for each note, after its last item, on whatever page is then open.
    void (*fechamento)(Estado&);
};

// One note's pages.
struct Estado {
    Nota& N;
    const Layout& L;
    // The last line used in the item area; it is advanced before each row is printed.
    int linha = 0;
    // Worked out from the row count before the first row prints, so that a sheet can show "01 /
    // 03" while the later ones are still to come.
    int paginas = 0;
    int restantes = 0;
    // Number of the last page ended: 0 while the first page is filling, and raised just before the
    // form's foot prints it.
    int pagina = 0;
    // Item rows on the open page. The brought-forward line takes a line of paper but is not
    // counted here.
    int na_pagina = 0;
    // Whole cents add up exactly, so a long note does not gather floating-point error in its
    // carried totals.
    std::int64_t total = 0;  // cents
    // Set when a page ends with a carry-over line and cleared once the matching brought-forward
    // line is printed.
    bool transporte = false;
};

// A position whose line is 0 prints nothing, which lets a form leave out a box without a test in
// Totais.
void Em(const Nota& N, Pos P, const std::string& Texto, StyleSet Estilo = {})
{
    if (P.linha)
        N.P.ImpF(P.linha, P.coluna, Texto, Estilo);
}

// Titles from the form's first title line, as many a line as it has columns; no numbers.
void Titulos(Nota& N, const Layout& L)
{
    const std::vector<U_NotaSaidaBlocos::Titulo> titulos = U_NotaSaidaBlocos::Titulos(N);
    const std::size_t porLinha = L.colunas_titulos.size();
    for (std::size_t i = 0; i < titulos.size(); ++i) {
        const int linha = L.linha_titulos + static_cast<int>(i / porLinha);
        const auto& c = L.colunas_titulos[i % porLinha];
        N.P.Imp(linha, c[0], titulos[i].vencimento);
        N.P.Imp(linha, c[1], U_TALVO::AlinhaDireita(Dinheiro(titulos[i].valor), 10));
    }
}

// True for the note whose loading order equals the lowest one given in its own row. LinhaTexto
// uses it to print the seal text on that note only.
bool NotaDoLacre(const Nota& N)
{
    return N.Q().FieldByName("ORDEM_CARREGAMENTO").AsFloat() == N.Q().FieldByName("MENOR_ORDEM_CARREGAMENTO").AsFloat();
}

// Prints a row that has no product code. Without OBSERVACAO_CORPO it is a short text with an
// optional amount; with it, the observation is printed along with any Suframa discount.
void LinhaTexto(Estado& E, const Query& I)
{
    TRDprint& P = E.N.P;
    const double total = I.FieldByName("TOTAL_ITEM").AsFloat();
    if (I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
        const bool lacre = I.FieldByName("TIPO").AsFloat() == 3;
        // Nothing is printed, but Itens has already advanced the line and counted the row, so the
        // paging still agrees with the page count taken from all the rows.
        if (lacre && !NotaDoLacre(E.N))
            return;
        P.ImpF(E.linha, lacre ? E.L.coluna_lacre : E.L.coluna_texto,
               KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40), E.L.estilo_texto);
        // A zero total leaves the amount column blank, so a plain text row does not show an
        // amount.
        if (total > 0)
            P.ImpF(E.linha, 65, Dez(total), E.L.estilo_valor);
        return;
    }
    // The line breaks of the stored text are joined first, because the row has a single printed
    // line to itself.
    P.ImpF(E.linha, 2, U_TALVO::JuntaLinhas(I.FieldByName("OBSERVACAO_CORPO").AsString()), E.L.estilo_corpo);
    if (I.FieldByName("DESCONTO_SUFRAMA").AsFloat() != 0)
        P.ImpF(E.linha, 65, Dez(I.FieldByName("DESCONTO_SUFRAMA").AsFloat()), E.L.estilo_valor);
}

// A full page of a note of more pages carries its total; while pages remain the next opens.
void VerificaPagina(Estado& E)
{
    // A note that fits on one page never carries a total, even when its rows fill that page
    // exactly.
    if (E.paginas <= 1 || E.na_pagina != E.L.por_pagina)
        return;
    Nota& N = E.N;
    E.transporte = true;
    ++E.linha;
    N.P.ImpF(E.linha, 8, kATransportar + kPontos, comp12);
    N.P.ImpF(E.linha, E.L.coluna_transporte, KitImpressao::RetRec(FormatFloat("##,###,##0.00", platform::text::FromCents(E.total)), 9), comp12);
    if (E.restantes == 0)
        return;
    --E.restantes;
    // Both the page number and E.linha must still describe the page being ended when continua
    // runs, so it is called before Novapagina and before the line is reset.
    ++E.pagina;
    E.L.continua(E);
    N.P.Novapagina();
    U_NotaSaidaBlocos::ImprimeTextos(N, E.L.cabecalho);
    // Back to the line above the first row. The first-page texts and the titles are not repeated;
    // only the header is.
    E.linha = E.L.linha_itens;
    E.na_pagina = 0;
}

void Asteriscos(const Estado& E)
{
    for (const Asterisco& a : E.L.asteriscos) E.N.P.Imp(a.linha, a.coluna, a.texto);
}

// Prints the rows in query order and keeps the paging state. Each row is printed and added to the
// total before VerificaPagina looks at the page, so a carry-over includes the row just printed.
void Itens(Estado& E)
{
    Nota& N = E.N;
    // Asked once for the note and passed to each product row.
    const bool suframa = U_NotaSaidaBlocos::Suframa(N);
    Query& I = N.I.Q_Item_Nota;
    const int linhas = N.AbreItens(E.L.itens(N.I).SQL().Text());
    // Rounds up: 25 rows at 11 a page give (25 + 10) / 11 = 3 pages. No rows give 0, which the
    // tests for more than one page treat like a single page.
    E.paginas = (linhas + E.L.por_pagina - 1) / E.L.por_pagina;
    E.restantes = E.paginas;
    E.linha = E.L.linha_itens;
    for (I.First(); !I.Eof(); I.Next()) {
        ++E.linha;
        if (E.transporte && E.total > 0) {
            N.P.ImpF(E.linha, 8, kDeTransporte + kPontos, comp12);
            // Starts one column left of the carry-over figure because it is asked for at width 10
            // and not 9: 65 + 10 and 66 + 9 both come to 75.
            N.P.ImpF(E.linha, E.L.coluna_transporte - 1, Dez(platform::text::FromCents(E.total)), comp12);
            E.transporte = false;
            ++E.linha;
        }
        ++E.na_pagina;
        // A missing product code marks a text row; the others go to the form's own product
        // printer.
        if (I.FieldByName("CODIGO_PRODUTO").IsNull())
            LinhaTexto(E, I);
        else
            E.L.produto(N.P, E.linha, I, suframa);
        E.total += platform::text::ToCents(I.FieldByName("TOTAL_ITEM").AsFloat());
        VerificaPagina(E);
    }
}

// Formats the carrier's number as CNPJ for type J and as CPF for type F. A lone "." is returned as
// it stands, and with another type the raw number is printed.
std::string CnpjTransportadora(const Nota& N)
{
    std::string numero = N.Texto("CGC_TRANSPORTADORA");
    if (numero == ".")
        return numero;
    std::string formatado = numero;
    const std::string tipo = N.Texto("TIPO_PESSOA_TRANSP");
    if (tipo == "J")
        U_TALVO::FormataCNPJ(numero, formatado);
    else if (tipo == "F")
        U_TALVO::FormataCPF(numero, formatado);
    return formatado;
}

// Fills the last page's boxes from the note's fields, at the places the form gives. Both closings
// call it, so a change here shows on both forms.
void Totais(const Nota& N, const PosicoesTotais& T)
{
    const auto dez = [&](const char* campo) { return Dez(N.Numero(campo)); };
    Em(N, T.base, dez("BASE_ICMS"));
    Em(N, T.icms, dez("IMPOSTO_ICMS"));
    Em(N, T.produtos, dez("TOTAL_PRODUTOS"));
    Em(N, T.frete, KitImpressao::RetRec(N.CaixaFrete(), 10));
    Em(N, T.despesas, dez("DESPESAS_ACESSORIAS"));
    Em(N, T.ipi, dez("VALOR_TOTAL_IPI"));
    Em(N, T.total, dez("VALOR_TOTAL"));
    Em(N, T.razao, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    Em(N, T.tipo_frete, N.Texto("TIPO_FRETE"));
    Em(N, T.placa, N.Texto("PLACA_VEICULO"), T.estilo_placa);
    Em(N, T.cgc, CnpjTransportadora(N));
    Em(N, T.endereco, N.Texto("ENDERECO_TRANSPORTADORA"));
    Em(N, T.cidade, N.Texto("CIDADE_TRANSPORTADORA"));
    Em(N, T.uf, N.Texto("UF_TRANSPORTADORA"));
    const std::string inscricao = N.Texto("INSCRICAO_ESTADUAL_TRANSP");
    // An empty registration or a "0" leaves the box blank.
    if (!inscricao.empty() && inscricao != "0")
        Em(N, T.inscricao, inscricao);
    Em(N, T.volumes, N.Texto("QUANTIDADE_VOLUMES"));
    Em(N, T.especie, N.Texto("ESPECIE_VOLUMES"));
    Em(N, T.marca, N.Texto("MARCA"));
    // The gross weight is printed only when the client's person type is E; the net weight goes on
    // every note.
    if (N.Texto("TIPO_PESSOA") == "E")
        Em(N, T.bruto, KitImpressao::RetRec(FormatFloat("###.00", N.Numero("PESO_BRUTO")), 10));
    Em(N, T.liquido, KitImpressao::RetRec(FormatFloat("###.00", N.Numero("PESO_LIQUIDO")), 10));
}

void ImprimeNota(Nota& N, const Layout& L)
{
    // A fresh state for each note, so no page count or carried total passes from one note to the
    // next.
    Estado e{N, L};
    U_NotaSaidaBlocos::ImprimeTextos(N, L.cabecalho);
    U_NotaSaidaBlocos::ImprimeTextos(N, L.primeira_pagina);
    Titulos(N, L);
    Itens(e);
    L.fechamento(e);
}

// Text items of the headers.
std::string NumeroFormulario(const Nota& N) { return N.NumeroFormulario(); }
// These functions share one signature so that the header tables can hold them next to the lambdas.
// The text is cut to 40 characters.
std::string Natureza(const Nota& N) { return KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); }
std::string Cfop(const Nota& N) { return N.NaturezaPontuada(); }
std::string Cnpj(const Nota& N) { return N.CnpjDestinatario(); }
std::string Inscricao(const Nota& N) { return N.InscricaoDestinatario(); }
// The server's clock at the moment the text is printed, not a field of the note; nn stands for the
// minutes.
std::string Hora(const Nota&) { return platform::text::FormatDateTime("hh:nn:ss", U_TALVO::DataHoraServidor()); }
std::string Saida(const Nota& N) { return N.Texto("DATA_SAIDA"); }
std::string Emissao(const Nota& N) { return N.Texto("DATA_EMISSAO"); }
std::string Cidade(const Nota& N) { return N.Texto("CIDADE_CLIENTE"); }
std::string Uf(const Nota& N) { return N.Texto("UF_CLIENTE"); }
std::string Cep(const Nota& N) { return N.Texto("CEP_CLIENTE"); }
std::string Fone(const Nota& N) { return N.Texto("FONE_CLIENTE"); }
std::string XX(const Nota&) { return "XX"; }

std::string Folha(int Pagina, int Paginas)
{
    // Page 1 of 3 gives "01 / 03".
    return FormatFloat("00", Pagina) + " / " + FormatFloat("00", Paginas);
}

// Brisamar ------------------------------------------------------------------------------

void ProdutoBrisamar(TRDprint& P, int l, const Query& I, bool Suframa)
{
    // These two shortcuts read a field of the current row; the caller moves the query on.
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    const auto texto = [&](const char* campo) { return I.FieldByName(campo).AsString(); };
    // For goods sold by KG the quantity column takes the net weight, and the quantity itself is
    // added to the description, which is cut to 20 characters instead of 27 to make room.
    const bool kg = texto("CODIGO_UNIDADE_MEDIDA") == "KG";
    P.ImpF(l, 2, KitImpressao::RetRec(FormatFloat("#####", numero("CODIGO_PRODUTO")), 5), comp12);
    P.ImpF(l, 8,
           kg ? KitImpressao::Copy(texto("DESCRICAO"), 1, 20) + " - " + FormatFloat("00#.###", numero("QUANTIDADE"))
              : KitImpressao::Copy(texto("DESCRICAO"), 1, 27),
           comp12);
    P.ImpF(l, 31, KitImpressao::Copy(texto("CODIGO_NATUREZA_OPERACAO"), 1, 25), comp12);
    P.ImpF(l, 36, KitImpressao::Copy(texto("CODIGO_CLASSIFICACAO"), 1, 4), comp12);
    P.ImpF(l, 40, texto("CODIGO_SITUACAO_TRIBUTARIA"), comp12);
    P.ImpF(l, 44, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3), comp12);
    P.ImpF(l, 45, KitImpressao::RetRec(FormatFloat("##,###.000", numero(kg ? "PESO_LIQUIDO" : "QUANTIDADE")), 12),
           comp12);
    P.ImpF(l, 55, KitImpressao::RetRec(Dinheiro(numero("VALOR_UNITARIO")), 9), comp12);
    P.ImpF(l, 65, Dez(numero("TOTAL_ITEM")), comp12);
    if (!Suframa)
        P.ImpF(l, 76, KitImpressao::RetRec(FormatFloat("#0", numero("ALIQUOTA_ICMS")), 2), comp12);
}

// Name, total and number at the foot of every page.
void CanhotoBrisamar(const Nota& N)
{
    N.P.ImpF(69, 24, KitImpressao::Copy(N.Texto("NOME_CLIENTE"), 1, 60), comp17);
    N.P.Imp(69, 57, KitImpressao::RetRec(FormatFloat("#0.00", N.Numero("VALOR_TOTAL")), 10));
    N.P.ImpF(69, 71, N.NumeroFormulario(), expandido);
}

constexpr int kLinhaPortariaBrisamar = 37;

void ContinuaBrisamar(Estado& E)
{
    // A page that brought a total forward carries its own on 37: the authorisation goes below it.
    E.N.P.ImpF(E.linha == kLinhaPortariaBrisamar ? kLinhaPortariaBrisamar + 1 : kLinhaPortariaBrisamar, 8, kPortariaCAT,
               comp12);
    Asteriscos(E);
    E.N.P.Imp(65, 13, "Folha " + Folha(E.pagina, E.paginas) + " - Continua...");
    CanhotoBrisamar(E.N);
}

// The ICMS taken off a sale to a public body: each item's base less its reduction at its
// group's rate for the recipient's region.
double IcmsDescontado(const Nota& N)
{
    // Reduction and tax are rounded to cents for each item before the sum. A base of 1,000.00 with
    // a reduction of 30 and a rate of 18 gives 700.00 and then 126.00. Items with no matching
    // group row fall out through the joins, and NVL turns an empty sum into 0, so a row always
    // comes back.
    Query q("Q_IcmsDescontado", "Data_Base");
    q.SQL().AddStrings(
        {"SELECT NVL(SUM(ROUND((I.BASE_CALCULO_ICMS - ROUND(I.BASE_CALCULO_ICMS * NVL(G.REDUCAO, 0) / 100, 2))",
         "                     * G.ALIQUOTA / 100, 2)), 0) VALOR",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_MAT.ESTADO E ON E.UF = C.UF",
         "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "  JOIN TALVO_VEN.ITEM_GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
         "   AND G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND G.DESTINO = E.CODIGO_REGIAO_UF",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND G.ALIQUOTA > 0"});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    return q.FieldByName("VALOR").AsFloat();
}

// The distinct bases of each rate of the note's observed ICMS rows whose items' group reduces it.
void BasesReduzidas(const Nota& N)
{
    // Only rows with tax type 1, an observation and a positive rate count, and some item of the
    // note must belong to a group with that same rate and a reduction above 0.
    Query q("Q_BaseReduzida", "Data_Base");
    q.SQL().AddStrings(
        {"SELECT T.ALIQUOTA, SUM(DISTINCT T.BASE_CALCULO) BASE FROM TALVO_FIS.TRIBUTACAO_SAIDA T",
         " WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND T.CODIGO_TIPO_IMPOSTO = 1",
         "   AND T.OBSERVACOES IS NOT NULL AND T.ALIQUOTA > 0",
         "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "                 JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         "                 JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         "                 JOIN TALVO_VEN.ITEM_GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
         "                  AND G.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
         "                WHERE I.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA AND G.ALIQUOTA = T.ALIQUOTA",
         "                  AND G.REDUCAO > 0)",
         " GROUP BY T.ALIQUOTA ORDER BY T.ALIQUOTA"});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    for (bool primeira = true; !q.Eof(); q.Next(), primeira = false) {
        // Rates come in ascending order: the lowest prints its label at column 2 and its base at
        // 15, the next one at 27 and 40.
        const std::array<int, 2> c = primeira ? std::array<int, 2>{2, 15} : std::array<int, 2>{27, 40};
        N.P.ImpF(59, c[0], kBaseReduzida + q.FieldByName("ALIQUOTA").AsString() + "%.R$", comp17);
        N.P.ImpF(59, c[1], Dez(q.FieldByName("BASE").AsFloat()), comp17);
    }
}

void FechamentoBrisamar(Estado& E)
{
    Nota& N = E.N;
    TRDprint& P = N.P;
    if (N.Numero("VENDA_ORGAO_PUBLICO") != 0) {
        const double descontado = IcmsDescontado(N);
        if (descontado > 0)
            P.ImpF(59, 2, kIcmsDescontado + FormatFloat("#,###,##0.00", descontado), comp12);
    } else {
        BasesReduzidas(N);
    }
    int linha = 60;
    Query& observacao = N.AbreObservacao(N.I.sql_Observacao_MetodoC);
    // The observations print only when the product total and the ICMS base differ by at least a
    // cent. Each is cut to 210 characters, at most three slices of 70, and the line handed back is
    // where the next one starts.
    if (!platform::text::SameCents(N.Numero("TOTAL_PRODUTOS"), N.Numero("BASE_ICMS")))
        for (observacao.First(); !observacao.Eof(); observacao.Next())
            linha = KitImpressao::ImprimeFatias(
                P, linha, 2, KitImpressao::Copy(U_TALVO::JuntaLinhas(observacao.FieldByName("OBSERVACAO").AsString()), 1, 210),
                70, comp17);
    // The earlier pages got this text from ContinuaBrisamar; a note of one page does not carry it.
    if (E.paginas > 1)
        P.Imp(kLinhaPortariaBrisamar, 8, kPortariaCAT);
    N.AbreParametros();
    Totais(N, E.L.totais);
    P.ImpF(57, 13,
           "Vendedor: " + KitImpressao::Copy(N.Texto("NOME_FANTASIA_REPRESENTANTE"), 1, 30) + N.Texto("FONE_REPRESENTANTE"),
           comp17);
    P.ImpF(58, 7, N.Texto("NUMERO_PEDIDO"), comp17);
    P.ImpF(58, 28, N.Texto("CODIGO_REPRESENTANTE"), comp17);
    P.Imp(58, 35, "Seq." + FormatFloat("000", N.Numero("ORDEM_CARREGAMENTO")));
    if (E.paginas > 1)
        P.Imp(65, 13, "Folha " + Folha(E.paginas, E.paginas));
    // Starts from the line left by the observations, one lower on a note of several pages.
    U_NotaSaidaBlocos::Classificacoes(N, E.paginas > 1 ? linha + 1 : linha, {2, 18, 34, 50}, 8, comp17);
    CanhotoBrisamar(N);
}

// Builds the whole description of the form. Lines and columns are places on the pre-printed paper,
// so they change only together with the form itself.
Layout LayoutBrisamar()
{
    Layout f;
    f.linhas = 72;
    f.colunas = 83;
    f.lpp = Seis;
    f.pitch = S10cpp;
    f.itens = [](TNotaFaturadaImpressao& I) -> Query& { return I.Q_Item_Nota_Brisamar; };
    f.por_pagina = 11;
    f.linha_itens = 24;
    f.cabecalho = {
        {6, 52, {}, XX},
        {6, 70, expandido, NumeroFormulario},
        {11, 2, comp17, Natureza},
        {11, 28, comp20, Cfop},
        {14, 2, comp17, [](const Nota& N) { return KitImpressao::Copy(N.Texto("NOME_CLIENTE"), 1, 94); }},
        {14, 53, {}, Cnpj},
        {14, 73, {}, Emissao},
        {16, 2, comp17, [](const Nota& N) { return KitImpressao::Copy(N.Texto("ENDERECO_CLIENTE"), 1, 77); }},
        {16, 49, comp17, [](const Nota& N) { return KitImpressao::Copy(N.Texto("BAIRRO_CLIENTE"), 1, 23); }},
        {16, 62, {}, Cep},
        {16, 73, {}, Saida},
        {18, 2, {}, Cidade},
        {18, 38, comp17, Fone},
        {18, 49, {}, Uf},
        {18, 53, {}, Inscricao},
    };
    // Kept out of the header because these two belong to the first page only.
    f.primeira_pagina = {{18, 74, {}, Hora}, {19, 14, {}, [](const Nota& N) { return N.LinhaSelo(); }}};
    f.linha_titulos = 21;
    // Three titles a line, each with its due date first and its value 11 columns to the right.
    f.colunas_titulos = {{8, 19}, {34, 45}, {60, 71}};
    f.coluna_lacre = 8;
    f.coluna_texto = 8;
    f.estilo_texto = comp12;
    f.estilo_corpo = comp17;
    f.estilo_valor = comp12;
    f.produto = ProdutoBrisamar;
    f.asteriscos = AsteriscosBrisamar();
    // Follows the field order of PosicoesTotais; the comp12 in the middle is the style of the
    // plate.
    f.totais = {{47, 3}, {47, 20}, {47, 70}, {49, 3}, {49, 36}, {49, 50}, {49, 70}, {52, 2}, {52, 50}, {52, 53},
                comp12, {52, 65}, {54, 2}, {54, 44}, {54, 63}, {54, 66}, {56, 6}, {56, 19}, {56, 33}, {56, 56},
                {56, 70}};
    f.continua = ContinuaBrisamar;
    f.fechamento = FechamentoBrisamar;
    return f;
}

// Ostrabel ------------------------------------------------------------------------------

void ProdutoOstrabel(TRDprint& P, int l, const Query& I, bool Suframa)
{
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    const auto texto = [&](const char* campo) { return I.FieldByName(campo).AsString(); };
    P.Imp(l, 1, KitImpressao::RetRec(FormatFloat("#####", numero("CODIGO_PRODUTO")), 5));
    P.Imp(l, 11, KitImpressao::Copy(texto("DESCRICAO"), 1, 27));
    P.Imp(l, 69, KitImpressao::RetRec(FormatFloat("##,###.000", numero("PESO_LIQUIDO")), 12));
    P.Imp(l, 87, KitImpressao::Copy(texto("CODIGO_CLASSIFICACAO"), 1, 4));
    P.Imp(l, 93, texto("CODIGO_SITUACAO_TRIBUTARIA"));
    P.Imp(l, 100, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
    P.Imp(l, 103, KitImpressao::RetRec(FormatFloat("##,###.000", numero("QUANTIDADE")), 12));
    P.Imp(l, 122, KitImpressao::RetRec(Dinheiro(numero("VALOR_UNITARIO")), 9));
    P.Imp(l, 145, Dez(numero("TOTAL_ITEM")));
    if (!Suframa)
        P.Imp(l, 160, KitImpressao::RetRec(FormatFloat("#0", numero("ALIQUOTA_ICMS")), 2));
}

// Goes on each page: from ContinuaOstrabel on the continued ones and from the closing on the last.
void CanhotoOstrabel(const Nota& N)
{
    N.P.Imp(90, 80, N.Texto("NOME_FANTAZIA"));
    N.P.Imp(90, 132, N.Texto("PLACA_VEICULO"));
    N.P.Imp(90, 151, N.NumeroFormulario());
}

void ContinuaOstrabel(Estado& E)
{
    Asteriscos(E);
    // The same spot where the closing prints the last page's number, so each sheet of a longer
    // note is numbered in one place.
    E.N.P.Imp(89, 153, Folha(E.pagina, E.paginas));
    CanhotoOstrabel(E.N);
}

void FechamentoOstrabel(Estado& E)
{
    Nota& N = E.N;
    N.AbreParametros();
    Totais(N, E.L.totais);
    if (E.paginas > 1)
        N.P.Imp(89, 153, Folha(E.paginas, E.paginas));
    // One line lower on a note of several pages.
    U_NotaSaidaBlocos::Classificacoes(N, E.paginas > 1 ? 78 : 77, {2}, 8);
    CanhotoOstrabel(N);
}

Layout LayoutOstrabel()
{
    // Styles not set here, such as those of the text rows and their amounts, stay empty; only the
    // body observation gets one.
    Layout f;
    f.linhas = 96;
    f.colunas = 175;
    f.lpp = Oito;
    f.pitch = S20cpp;
    f.itens = [](TNotaFaturadaImpressao& I) -> Query& { return I.Q_Item_Nota_Geral; };
    f.por_pagina = 20;
    f.linha_itens = 31;
    f.cabecalho = {
        {4, 110, {}, XX},
        {4, 155, {}, NumeroFormulario},
        {11, 2, {}, Natureza},
        {11, 62, {}, Cfop},
        {15, 2, {}, [](const Nota& N) { return N.Texto("NOME_CLIENTE"); }},
        {15, 110, {}, Cnpj},
        {15, 151, {}, Emissao},
        {17, 2, {}, [](const Nota& N) { return N.Texto("ENDERECO_CLIENTE"); }},
        {17, 90, {}, [](const Nota& N) { return N.Texto("BAIRRO_CLIENTE"); }},
        {17, 130, {}, Cep},
        {17, 151, {}, Saida},
        {20, 2, {}, Cidade},
        {20, 75, {}, Fone},
        {20, 103, {}, Uf},
        {20, 115, {}, Inscricao},
        {20, 152, {}, Hora},
    };
    f.linha_titulos = 25;
    // The first number of each pair is still the due date, but on this form the value stands to
    // its left: 52 and 90, then 120 and 149.
    f.colunas_titulos = {{90, 52}, {149, 120}};
    f.coluna_lacre = 11;
    f.coluna_texto = 2;
    // The dotted texts in 12 cpi on this 20 cpi form end at 5.02": the totals go past them.
    f.coluna_transporte = 103;
    f.estilo_corpo = comp20;
    f.produto = ProdutoOstrabel;
    f.asteriscos = AsteriscosOstrabel();
    f.totais = {{60, 3}, {60, 40}, {60, 145}, {63, 3}, {63, 40}, {63, 110}, {63, 145}, {67, 2}, {67, 89}, {67, 105},
                {}, {67, 135}, {69, 2}, {69, 75}, {69, 124}, {69, 135}, {72, 6}, {72, 30}, {72, 50}, {72, 90},
                {72, 150}};
    f.continua = ContinuaOstrabel;
    f.fechamento = FechamentoOstrabel;
    return f;
}

// Always previewed, under the note's own number, marked by the series of its company.
void Imprime(void* VariavelFormulario, const Layout& L, const U_ImpressaoNotaSaida::AntesDoJob& Porta)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupIgnorado;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.numero_da_nota = true;
    v.atualizacao = U_ImpressaoNotaSaida::Atualizacao::Serie;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        [&L](TRDprint& P) {
            P.OpcoesPreview.Preview = true;
            P.TamanhoQteLinhas = L.linhas;
            P.TamanhoQteColunas = L.colunas;
            P.TamanhoQteLPP = L.lpp;
            P.FonteTamanhoPadrao = L.pitch;
            P.UsaGerenciadorImpr = true;
        },
        [&L](Nota& N) { ImprimeNota(N, L); }, Porta);
}

}

namespace {

// Runs of asterisks at their places on the form, a count of them each (`ReplicaCaractere`).
struct Caixa {
    int linha, coluna, quantidade;
};

std::vector<Asterisco> Preenche(std::initializer_list<Caixa> Caixas)
{
    std::vector<Asterisco> lista;
    for (const Caixa& c : Caixas) lista.push_back({c.linha, c.coluna, U_TALVO::ReplicaCaractere("*", c.quantidade)});
    return lista;
}

}

const std::vector<Asterisco>& AsteriscosBrisamar()
{
    // Built on the first call and shared afterwards; LayoutBrisamar takes its own copy of the
    // list.
    static const std::vector<Asterisco> lista =
        Preenche({{47, 2, 10}, {47, 20, 10}, {47, 36, 10}, {47, 50, 10}, {47, 67, 10}, {49, 2, 10}, {49, 20, 10},
                  {49, 36, 10}, {49, 50, 10}, {49, 67, 10}, {52, 2, 20}, {52, 53, 10}, {52, 63, 2}, {52, 67, 10},
                  {54, 2, 20}, {54, 44, 20}, {54, 63, 2}, {54, 67, 10}, {56, 2, 2}, {56, 15, 10}, {56, 33, 10},
                  {56, 44, 10}, {56, 57, 10}, {56, 71, 10}});
    return lista;
}

const std::vector<Asterisco>& AsteriscosOstrabel()
{
    static const std::vector<Asterisco> lista =
        Preenche({{60, 3, 10}, {60, 40, 10}, {60, 77, 10}, {60, 115, 10}, {60, 145, 10}, {63, 3, 10}, {63, 40, 10},
                  {63, 77, 10}, {63, 115, 10}, {63, 145, 10}, {67, 3, 20}, {67, 89, 2}, {67, 105, 10}, {67, 124, 2},
                  {67, 135, 10}, {69, 3, 20}, {69, 75, 20}, {69, 124, 2}, {69, 135, 10}, {72, 3, 2}, {72, 30, 10},
                  {72, 45, 10}, {72, 75, 10}, {72, 105, 10}, {72, 150, 10}});
    return lista;
}

void ImprimeNotaSaidaBrisamar(void* VariavelFormulario)
{
    static const Layout layout = LayoutBrisamar();
    // The port is chosen from each note's kind and order category, so it can differ from one note
    // to the next.
    Imprime(VariavelFormulario, layout, [](Nota& N) {
        KitImpressao::SelecionaPortaNota(N.P, N.Texto("ESPECIE"), N.Texto("CATEGORIA_PEDIDO_NOTA"), {});
    });
}

void ImprimeNotaSaidaOstrabel(void* VariavelFormulario)
{
    static const Layout layout = LayoutOstrabel();
    // The empty last argument means that this form sets no port of its own before the job.
    Imprime(VariavelFormulario, layout, {});
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_brisamar)
{
    U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_ostrabel)
{
    U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel(VariavelFormulario);
}
