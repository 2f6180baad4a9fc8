/*
 * Prints outgoing notes at fixed lines and columns on three forms: Dravel's, company 6's and
 * Dravelkt's. A Layout holds one form's positions and switches, and the same procedures serve all
 * three, while a Formulario carries one note's current line, form counts, carried total and NCM
 * pairs from step to step. ImprimeNota's order of steps matters: the NCM pairs are read before the
 * items, the items settle the number of forms that later steps test, and the note is marked
 * printed last. The entry points pick a static Layout and hand it to
 * U_ImpressaoNotaSaida::Executa.
 */
#include "printouts/U_NotaSaidaDravel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Errors.h"
#include "platform/os/Settings.h"
#include "platform/text/Money.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaMircosta.h"
#include "printouts/U_NotaSaidaPralinde.h"

#include <array>
#include <string>
#include <vector>

namespace U_NotaSaidaDravel {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Pos;

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";
std::string Dinheiro(double Valor) { return FormatFloat(kDinheiro, Valor); }
std::string Direita(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }
// Blanks in front up to the width; a longer text whole.
std::string PreencheEsquerdaDravel(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }
// Reached through Layout::preenche_esquerda, so a change here touches Dravelkt's weight column
// alone.
std::string PreencheEsquerdaDravelkt(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

// A slice of a joined observation: its first character, its length and its column.
struct Fatia {
    int inicio, tamanho, coluna;
};

// A box of the totals left void on a form the note goes on from.
struct Asteriscos {
    int linha, coluna, quantidade;
};

// The product row's columns; a column of 0 prints nothing.
struct ColunasProduto {
    // LinhaProduto tests just the weight and IPI rate columns for 0, and valor_ipi follows
    // aliquota_ipi; the other columns have to be set in every layout.
    int codigo, descricao, peso, classificacao, situacao, unidade, quantidade, unitario, total, icms;
    const char* mascara_icms;
    int aliquota_ipi, valor_ipi;
};

// The client, total, number and delivery lines at the foot of a form.
struct Rodape {
    Pos cliente;
    int corte_cliente;
    Pos total;
    const char* rotulo_total;
    Pos numero, entrega;
};

// Where each of the three forms puts what it prints.
struct Formulario;
// A layout's own printers of an observation: slice by slice, or a piece a line.
using ImprimeObservacao = void (*)(Formulario& E, const std::string& Texto);

// One form's description, filled once by a Layout function and then read as const. A line of 0
// switches off the seal and the two authorisation texts, and in folha_final it means the current
// line; the other positions printed directly by the procedures below get no such test, so a layout
// has to set them.
struct Layout {
    const char* etiqueta;
    int colunas;
    bool spooler;
    U_ImpressaoNotaSaida::Confirmacao confirmacao;
    bool porta_tipo_faturamento;
    int linhas_formulario;
    bool pula_lacre_ponto;
    U_NotaSaidaBlocos::PosicoesCabecalho cabecalho;
    Pos selo;
    int linha_itens;
    ColunasProduto produto;
    // The weight left-padded (a form without a weight column has none).
    std::string (*preenche_esquerda)(const std::string& Texto, int Largura);
    // Serves the item rows that hold an observation instead of a product; observacao_faixas serves
    // the fiscal observations and the order's body text, which are cut at fixed lengths.
    ImprimeObservacao observacao_linhas;
    ImprimeObservacao observacao_faixas;
    // The foot of a form the note goes on from.
    Pos autorizacao_continua;
    // These have to match totais1, totais2, colunas_totais and transporte, because they fill the
    // boxes that get their values on the last form.
    std::vector<Asteriscos> asteriscos;
    Pos folha_continua;
    Rodape rodape_continua;
    // The fiscal observations and the order's body text.
    int linha_observacao;
    bool compara_base;
    bool observacao_propria;
    int tamanho_corpo_pedido;
    int linha_corpo_pedido;
    Pos autorizacao_final;
    // Totals, carrier and volumes.
    Pos observacoes;
    // The two lines of totals boxes, both using the five columns of colunas_totais.
    int totais1, totais2;
    std::array<int, 5> colunas_totais;
    U_NotaSaidaBlocos::PosicoesTransporte transporte;
    Pos marca;
    // The domestic recipient's summary and guideline lines.
    Pos cabecalho_resumo;
    // The guideline heading's line and the last line its products may reach, the limit depending
    // on whether the note took one form or several.
    int pauta_cabecalho, pauta_ultima_uma, pauta_ultima_varias;
    bool vencimentos;
    bool endereco_novo;
    // Sets the current line for Fechamento whatever the summary and guideline steps used, so the
    // NCM pairs start at a fixed place.
    int linha_apos_resumo;
    // The foreign recipient's export data.
    Pos contrato;
    int linha_texto_exportacao, pedacos_exportacao;
    Pos cotacao;
    int linha_apos_exportacao;
    // The last form's foot: the page count (a line of 0 is the current one) and the NCM pairs
    // from the current line plus the shift.
    Pos folha_final;
    int ncm_deslocamento;
    std::array<int, 4> colunas_ncm;
    Rodape rodape_final;
};

// One note's forms: the current line, the rows on the form, the forms left and the total
// carried from form to form.
struct Formulario {
    // Keeps references only, so the note and the layout have to outlive this object.
    Formulario(Nota& Nota_, const Layout& Layout_) : N(Nota_), L(Layout_) {}
    Nota& N;
    const Layout& L;
    // Its meaning shifts between steps: Itens advances it before printing, so there it is the last
    // line used, while ImprimeFaixas prints first and advances afterwards, so there it is the next
    // free line.
    int linha = 0;
    int linhas_nota = 0;
    // Set by Itens and read afterwards to decide on the page count, the final authorisation text
    // and the guideline limit; until Itens has run it is 0.
    int paginas = 0;
    int paginas_restantes = 0;
    // Number of the form being closed: it is raised just before the continuation foot is printed,
    // so the first foot reads "Folha 01".
    int contador = 0;
    int na_pagina = 0;
    // Integer cents, so adding many item totals gathers no floating-point error.
    std::int64_t transportado = 0;  // cents
    bool transporte_pendente = false;
    // Becomes 1 at the first "DE TRANSPORTE" line and stays so for the rest of the note; it takes
    // one row off the capacity of the continuation forms.
    int transporte_mostrado = 0;
    std::vector<std::pair<std::string, std::string>> ncm;
};

// Puts the layout's tag, a SQL comment, right after SELECT, so a statement on the server shows
// which printout sent it. The body must therefore start with the column list.
std::string Sql(const Layout& L, const std::string& Corpo) { return "SELECT " + std::string(L.etiqueta) + " " + Corpo; }

// The text joined into one line and printed slice by slice at the slices' columns, each printed
// slice on the current line followed by a line's advance.
void ImprimeFaixas(Formulario& E, const std::string& Texto, std::initializer_list<Fatia> Faixas)
{
    const std::string junto = U_TALVO::JuntaLinhas(Texto);
    for (const Fatia& f : Faixas) {
        const std::string parte = KitImpressao::Copy(junto, f.inicio, f.tamanho);
        // An empty slice takes no line, so a short text uses no more lines than it fills.
        if (parte.empty())
            continue;
        E.N.P.Imp(E.linha, f.coluna, parte);
        ++E.linha;
    }
}

void ImprimeObservacaoFaixasDravel(Formulario& E, const std::string& Texto)
{
    // The slices follow on without a gap and cover 3 × 143 = 429 characters; what lies beyond is
    // not printed. A text of 200 characters gives 1 to 143 and 144 to 200 on two lines, and the
    // third slice is empty.
    ImprimeFaixas(E, Texto, {{1, 143, 2}, {144, 143, 2}, {287, 143, 2}});
}

void ImprimeObservacaoFaixasDravelEmpresa6(Formulario& E, const std::string& Texto)
{
    // The lengths differ but the slices still join: 1 to 150, 151 to 295 and 296 to 445. Changing
    // one length means moving the start of the next.
    ImprimeFaixas(E, Texto, {{1, 150, 3}, {151, 145, 3}, {296, 150, 6}});
}

void ImprimeObservacaoFaixasDravelkt(Formulario& E, const std::string& Texto)
{
    ImprimeFaixas(E, Texto, {{1, 143, 3}, {144, 143, 3}, {287, 143, 3}});
}

// Runs once for each form. The seal line is left to the note's first form, and to layouts that
// give it a position; company 6's has none.
void Cabecalho(Formulario& E, bool Continuacao)
{
    U_NotaSaidaBlocos::Cabecalho(E.N, E.L.cabecalho);
    const std::string selo = E.N.LinhaSelo();
    if (!Continuacao && E.L.selo.linha && !selo.empty())
        E.N.P.Imp(E.L.selo.linha, E.L.selo.coluna, selo);
}

void ImprimeRodape(Formulario& E, const Rodape& R)
{
    Nota& N = E.N;
    // The cut counts the label too: with 60, the nine characters of "Cliente: " leave 51 for the
    // name.
    N.P.Imp(R.cliente.linha, R.cliente.coluna,
            KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, R.corte_cliente));
    // This is the whole note's total on each form, continuation forms included; the partial sum
    // appears only on the carried-total lines.
    N.P.Imp(R.total.linha, R.total.coluna, R.rotulo_total + Dinheiro(N.Numero("VALOR_TOTAL")));
    N.P.ImpF(R.numero.linha, R.numero.coluna, N.NumeroFormulario(), expandido);
    if (!N.Q().FieldByName("FILIAL_LOCAL_ENTREGA").IsNull())
        N.P.Imp(R.entrega.linha, R.entrega.coluna,
                U_TALVO::RemoveCaracteresEspeciais(
                    KitImpressao::Copy("Local de Entrega: " + N.Texto("FILIAL_LOCAL_ENTREGA"), 1, 70)));
}

std::string Folha(int Pagina, int Paginas)
{
    return "Folha " + FormatFloat("00", Pagina) + " / " + FormatFloat("00", Paginas);
}

// Closes a form that another one follows: asterisks fill the totals boxes so that no figures can
// be read there, and the page count says the note goes on. E.contador must already hold this
// form's number.
void RodapeContinua(Formulario& E)
{
    TRDprint& P = E.N.P;
    if (E.L.autorizacao_continua.linha)
        P.Imp(E.L.autorizacao_continua.linha, E.L.autorizacao_continua.coluna, U_NotaSaidaPralinde::kPortariaCAT);
    for (const Asteriscos& a : E.L.asteriscos)
        P.Imp(a.linha, a.coluna, std::string(static_cast<std::size_t>(a.quantidade), '*'));
    P.Imp(E.L.folha_continua.linha, E.L.folha_continua.coluna, Folha(E.contador, E.paginas) + " - Continua...");
    ImprimeRodape(E, E.L.rodape_continua);
}

// Ends a full form. The carried total goes on the line below the last row, then the foot, the new
// page and the header, in that order, because the foot belongs to the old page and the header to
// the new one.
void QuebraFormulario(Formulario& E)
{
    TRDprint& P = E.N.P;
    // Only a request: the matching "DE TRANSPORTE" line waits until Itens has another row to
    // print, so no carried line appears without a row under it.
    E.transporte_pendente = true;
    ++E.linha;
    P.Imp(E.linha, 28, U_NotaSaidaPralinde::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(E.transportado)));
    // With no form left in the count, the carried-total line is printed and the note stays on the
    // same page.
    if (E.paginas_restantes == 0)
        return;
    ++E.contador;
    RodapeContinua(E);
    P.Novapagina();
    Cabecalho(E, true);
    // Itens advances before printing, so the first line used on the new form is the one after
    // linha_itens: 20 for Dravel.
    E.linha = E.L.linha_itens;
    --E.paginas_restantes;
    E.na_pagina = 0;
}

void LinhaProduto(Formulario& E, const Query& I)
{
    TRDprint& P = E.N.P;
    const ColunasProduto& C = E.L.produto;
    const int l = E.linha;
    const auto valor = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
    const auto texto = [&](const char* nome, int tamanho) {
        return KitImpressao::Copy(I.FieldByName(nome).AsString(), 1, tamanho);
    };
    P.Imp(l, C.codigo, Direita(FormatFloat("#######", valor("CODIGO_PRODUTO")), 7));
    P.Imp(l, C.descricao, texto("DESCRICAO", 40));
    // The null preenche_esquerda of company 6 is never called because its weight column is 0. A
    // layout that gains a weight column has to set the function as well.
    if (C.peso)
        P.Imp(l, C.peso, E.L.preenche_esquerda(FormatFloat("#####.00", valor("PESO_LIQUIDO")), 7));
    P.Imp(l, C.classificacao, texto("CODIGO_CLASSIFICACAO", 4));
    P.Imp(l, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, C.unidade, texto("CODIGO_UNIDADE_MEDIDA", 3));
    // A zero quantity leaves its column blank instead of printing zeros.
    if (valor("QUANTIDADE") != 0)
        P.Imp(l, C.quantidade, Direita(FormatFloat("00#.###", valor("QUANTIDADE")), 7));
    P.Imp(l, C.unitario, Direita(Dinheiro(valor("VALOR_UNITARIO")), 10));
    P.Imp(l, C.total, Direita(Dinheiro(valor("TOTAL_ITEM")), 10));
    P.Imp(l, C.icms, FormatFloat(C.mascara_icms, valor("ALIQUOTA_ICMS")));
    if (C.aliquota_ipi) {
        P.Imp(l, C.aliquota_ipi, FormatFloat("#0", valor("ALIQUOTA_IPI")));
        P.Imp(l, C.valor_ipi, Dinheiro(valor("VALOR_IPI")));
    }
}

// A body text at the form's column, a piece a line up to each carriage return.
void ImprimeObservacaoLinhasDravel(Formulario& E, const std::string& Texto)
{
    U_NotaSaidaBlocos::ImprimeObservacaoLinhas(E.N.P, E.linha, 2, Texto);
}

void ImprimeObservacaoLinhasDravelEmpresa6(Formulario& E, const std::string& Texto)
{
    U_NotaSaidaBlocos::ImprimeObservacaoLinhas(E.N.P, E.linha, 3, Texto);
}

void ImprimeObservacaoLinhasDravelkt(Formulario& E, const std::string& Texto)
{
    U_NotaSaidaBlocos::ImprimeObservacaoLinhas(E.N.P, E.linha, 3, Texto);
}

// The row's kind is chosen by which column is filled, the product code first and then the body
// observation. What remains is a free description, whose total is printed only when it is above
// zero. Whatever its kind, Itens counts it as one row.
void ImprimeLinha(Formulario& E, const Query& I)
{
    if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
        LinhaProduto(E, I);
    } else if (!I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
        E.L.observacao_linhas(E, I.FieldByName("OBSERVACAO_CORPO").AsString());
    } else {
        E.N.P.Imp(E.linha, 12, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
        if (I.FieldByName("TOTAL_ITEM").AsFloat() > 0)
            E.N.P.Imp(E.linha, 120, Direita(Dinheiro(I.FieldByName("TOTAL_ITEM").AsFloat()), 10));
    }
}

bool LacrePonto(const Formulario& E, const Query& I)
{
    // The switch is tested first, so for the layouts that do not leave out the "." seal no row is
    // ever skipped here.
    return E.L.pula_lacre_ponto && I.FieldByName("DESCRICAO").AsString() == kLacrePonto;
}

// The rows the note's forms hold: company 6 leaves out a manifest's "." seal.
int ContaLinhas(Formulario& E)
{
    Query& I = E.N.I.Q_Item_Nota;
    int n = 0;
    for (I.First(); !I.Eof(); I.Next())
        if (!LacrePonto(E, I))
            ++n;
    // Itens starts its loop without going back to the first record, so it relies on this rewind.
    I.First();
    return n;
}

// Fills E.ncm for two readers, the "NCM:" line after the items and the pairs at the foot. DISTINCT
// works on the pair, so one NCM number can come twice under different classification codes.
void AbreNcm(Formulario& E)
{
    Query q("Q_Ncm", "Data_Base");
    q.SQL().SetStrings(std::vector<std::string>{Sql(E.L, "DISTINCT CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO,"),
                        "       CF.CODIGO_NCM CLASSIFICACAO_FISCAL",
                        "  FROM TALVO_FIS.CLASSIFICACAO_FISCAL CF, TALVO_VEN.PRODUTO P, TALVO_VEN.ITEM_SAIDA_PRODUTO NS",
                        " WHERE CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL",
                        "   AND P.SEQUENCIAL_PRODUTO = NS.SEQUENCIAL_PRODUTO AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"});
    q.ParamByName("SEQ_NOTA").SetAsFloat(E.N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        E.ncm.emplace_back(q.FieldByName("CODIGO_CLASSIFICACAO").AsString(),
                           q.FieldByName("CLASSIFICACAO_FISCAL").AsString());
}

// Prints the item rows and breaks the form when it is full. It also settles the row and form
// counts that the closing steps read, and leaves the NCM list on the line after the last row.
void Itens(Formulario& E)
{
    Nota& N = E.N;
    Query& I = N.I.Q_Item_Nota;
    N.AbreItens(N.I.Q_Item_Nota_Frig.SQL().Text());
    E.linhas_nota = ContaLinhas(E);
    // Division rounded up: 14 rows on a 14-row form give 27 / 14 = 1 and 15 rows give 28 / 14 = 2.
    // A note without rows gives 13 / 14 = 0, which later tests treat like a single form.
    E.paginas = (E.linhas_nota + E.L.linhas_formulario - 1) / E.L.linhas_formulario;
    E.paginas_restantes = E.paginas;
    E.linha = E.L.linha_itens;
    for (bool primeira = true; !I.Eof(); I.Next(), primeira = false) {
        if (!primeira && LacrePonto(E, I))
            continue;
        ++E.linha;
        // A carried total of zero prints no line, and the request stays open until the sum is
        // above zero.
        if (E.transporte_pendente && E.transportado > 0) {
            N.P.Imp(E.linha, 10, U_NotaSaidaPralinde::kDeTransporte + Dinheiro(platform::text::FromCents(E.transportado)));
            E.transporte_pendente = false;
            E.transporte_mostrado = 1;
            ++E.linha;
        }
        ++E.na_pagina;
        ImprimeLinha(E, I);
        E.transportado += platform::text::ToCents(I.FieldByName("TOTAL_ITEM").AsFloat());
        if (E.na_pagina >= E.L.linhas_formulario - E.transporte_mostrado && E.linhas_nota > E.L.linhas_formulario)
            QuebraFormulario(E);
    }
    std::string ncm;
    // Lists every pair's NCM number, while the foot stops at eight pairs.
    for (const auto& par : E.ncm) ncm += (ncm.empty() ? "" : " / ") + par.second;
    ++E.linha;
    N.P.Imp(E.linha, 2, "NCM: " + ncm);
}

// Company 6's own observation text: the tax groups' observations for the note's products, the
// customer the order's when the manifest is a dealer's or distributed.
std::vector<std::string> ObservacaoEmpresa6(const Layout& L, bool ClienteDoPedido)
{
    // The flag picks whose state and regime decide the observations: the order's customer or the
    // note's own. Groups marked with the decree's regime apply only to customers marked too, and a
    // null mark on the group counts as 0. The cut at 150 characters equals company 6's first
    // slice, so each observation takes one line.
    return {Sql(L, "DISTINCT SUBSTR(REPLACE(IG.OBSERVACAO, CHR(13), ''), 1, 150) OBSERVACAO"),
            "  FROM TALVO_VEN.ITEM_GRUPO_ICMS IG, TALVO_MAT.ESTADO E, TALVO_VEN.ITEM_SAIDA_PRODUTO I,",
            "       TALVO_MAT.NOTA_SAIDA N, TALVO_VEN.PEDIDO PE, TALVO_FIN.CLIENTE C, TALVO_VEN.PRODUTO P",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
            "   AND N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA AND PE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
            "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
            "   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO",
            "   AND IG.DESTINO = E.CODIGO_REGIAO_UF AND E.UF = C.UF",
            std::string("   AND C.CODIGO_CLIENTE = ") + (ClienteDoPedido ? "PE.CODIGO_CLIENTE" : "N.CODIGO_CLIENTE"),
            "   AND TRIM(IG.OBSERVACAO) IS NOT NULL",
            "   AND (NVL(IG.REGIME_RICMS_DECRETO_49113, 0) = 0",
            "        OR (IG.REGIME_RICMS_DECRETO_49113 = 1 AND C.REGIME_RICMS_DECRETO_49113 = 1))"};
}

std::string JuntaSql(const std::vector<std::string>& Linhas)
{
    std::string sql;
    for (const std::string& l : Linhas) sql += l + "\n";
    return sql;
}

// Starts at the layout's fixed line, wherever the items ended, and prints the rows of either
// company 6's own query or the shared one.
void Observacoes(Formulario& E)
{
    Nota& N = E.N;
    E.linha = E.L.linha_observacao;
    Query* observacao = nullptr;
    if (E.L.observacao_propria) {
        // One manifest or distribution row found is enough to take the order's customer.
        const bool pedido = N.F.Q_VerificaZidovuve.FieldByName("quantidade").AsFloat() > 0 ||
                            N.F.Q_VerificaDistribuicao.FieldByName("Quantidade").AsFloat() > 0;
        observacao = &N.AbreObservacao(JuntaSql(ObservacaoEmpresa6(E.L, pedido)));
    } else {
        observacao = &N.AbreObservacao();
    }
    // Compared in cents, so differences below a cent do not count. When the ICMS base equals the
    // products' total there is no reduction to explain, and a layout with compara_base prints no
    // observation.
    if (E.L.compara_base && platform::text::SameCents(N.Numero("TOTAL_PRODUTOS"), N.Numero("BASE_ICMS")))
        return;
    for (observacao->First(); !observacao->Eof(); observacao->Next())
        E.L.observacao_faixas(E, observacao->FieldByName("OBSERVACAO").AsString());
}

// The SQL cuts the text to 85 or 140 characters, within each layout's first slice of 143 or 150,
// so a row takes at most one line.
void CorpoPedido(Formulario& E)
{
    Query q("Q_CorpoPedido", "Data_Base");
    q.SQL().SetStrings(std::vector<std::string>{Sql(E.L, "SUBSTR(REPLACE(PEDIDO.OBSERVACAO_CORPO_NOTA, CHR(13), ''), 1, " +
                                     std::to_string(E.L.tamanho_corpo_pedido) + ") OBSERVACAO"),
                        "  FROM TALVO_VEN.PEDIDO PEDIDO",
                        "  JOIN TALVO_MAT.NOTA_SAIDA NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
                        " WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :Sequencial_Nota_Saida"});
    q.ParamByName("Sequencial_Nota_Saida").SetAsFloat(E.N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    try {
        q.Open();
    } catch (const platform::db::DatabaseError&) {
        return;  // the note prints without its order's text
    }
    if (q.IsEmpty())
        return;
    // Moved only once a row is known to exist; a failed or empty query leaves the current line
    // where the observations ended.
    E.linha = E.L.linha_corpo_pedido;
    for (q.First(); !q.Eof(); q.Next()) E.L.observacao_faixas(E, q.FieldByName("OBSERVACAO").AsString());
}

// Uses the layout's fixed positions and not the current line. It runs after the last form's items,
// so these boxes get values there and asterisks on the earlier forms.
void Totais(Formulario& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    N.AbreParametros();
    if (!N.Q().FieldByName("OBSERVACOES").IsNull())
        N.P.Imp(L.observacoes.linha, L.observacoes.coluna, N.Texto("OBSERVACOES"));
    N.CaixasTotais(L.totais1, L.totais2, L.colunas_totais);
    U_NotaSaidaBlocos::Transporte(N, L.transporte);
    const std::string especie = N.Texto("ESPECIE");
    const std::string categoria = N.Texto("CATEGORIA_PEDIDO_NOTA");
    // The brand is held back for species NS and NA and for categories 99 and 150; one match is
    // enough.
    if (especie != "NS" && especie != "NA" && categoria != "99" && categoria != "150")
        N.P.Imp(L.marca.linha, L.marca.coluna, N.Texto("MARCA"));
}

namespace {

// An item's guideline-price base and ICMS in cents, on the decimals the numbers stand for: the base is
// weight × guideline price − item total less its reduction %, the ICMS the base at the rate %.
struct ValoresPautaDravel {
    double base;
    double icms;
};

// Returns 128 bits because the ICMS step divides by 10^26, far beyond a 64-bit integer. An
// exponent of 0 gives 1.
__int128 DezElevadoPauta(int casas)
{
    __int128 p = 1;
    for (int i = 0; i < casas; ++i)
        p *= 10;
    return p;
}

// A count of 10^-casas in whole cents, a half away from zero.
double CentavosPauta(__int128 unidades, int casas)
{
    const __int128 divisor = DezElevadoPauta(casas - 2);
    // Rounding is done on the magnitude and the sign put back afterwards, so both signs round
    // alike: -125 thousandths become (125 + 5) / 10 = 13, then -0.13.
    const __int128 centavos = ((unidades < 0 ? -unidades : unidades) + divisor / 2) / divisor;
    return platform::text::FromCents(static_cast<std::int64_t>(unidades < 0 ? -centavos : centavos));
}

// Works in whole numbers up to the final rounding. Weight 10, price 5, total 40, reduction 20 and
// rate 18 give a difference of 10, a base of 10 × 80% = 8.00 and an ICMS of 8 × 18% = 1.44. The
// ICMS comes from the unrounded base, so it can differ by a cent from the rate applied to the
// printed base.
ValoresPautaDravel CalculaPautaDravel(double peso, double preco, double total, double reducao, double aliquota)
{
    using platform::text::ScaledDecimal;
    constexpr int c = 6;
    // Weight times price carries 6 + 6 = 12 decimals, so the total, with 6, is raised by another
    // 10^6 before subtracting. The casts widen the factors first, so the products are computed in
    // 128 bits.
    const __int128 diferenca = static_cast<__int128>(ScaledDecimal(peso, c)) * ScaledDecimal(preco, c) -
                               static_cast<__int128>(ScaledDecimal(total, c)) * DezElevadoPauta(c);
    // Subtracting from 100 leaves the percentage kept, and its division by 100 is put off to the
    // scale: 12 + 6 + 2 = 20 decimals, which is 3c + 2. The rate adds 6 + 2 more, giving 28, or 4c
    // + 4. At that scale 128 bits hold an ICMS of up to about 17 thousand million.
    const __int128 base = diferenca * (100 * DezElevadoPauta(c) - ScaledDecimal(reducao, c));
    return {CentavosPauta(base, 3 * c + 2), CentavosPauta(base * ScaledDecimal(aliquota, c), 4 * c + 4)};
}

}

// Goes through the items again and lists the products whose guideline price is above the price
// charged, with the base and ICMS on the difference. It needs E.paginas from Itens and the current
// line left by the summary.
void PautaFiscal(Formulario& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    // If the current line is already the heading's, the heading moves one line down so as not to
    // print over it.
    const int h = E.linha == L.pauta_cabecalho ? L.pauta_cabecalho + 1 : L.pauta_cabecalho;
    const int m = E.paginas <= 1 ? L.pauta_ultima_uma : L.pauta_ultima_varias;
    E.linha = h;
    Query tabela("Q_TabelaPauta", "Data_Base");
    tabela.SQL().Add(Sql(L, "C.TABELA_PAUTA FROM TALVO.CONFIG_TALVO C"));
    tabela.Open();
    Query& pauta = N.I.Q_VerificaPauta;
    pauta.Close();
    // The price table is bound once here, null when the configuration has no row; inside the loop
    // only the product changes.
    pauta.ParamByName("Sequencial_Tabela_Preco")
        .SetValue(tabela.IsEmpty() ? platform::text::Variant::Null() : tabela.FieldByName("TABELA_PAUTA").AsVariant());
    Query& reducao = N.I.Q_VerificaReducao;
    reducao.Close();
    reducao.ParamByName("Sequencial_Pedido").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    Query& I = N.I.Q_Item_Nota;
    for (I.First(); !I.Eof(); I.Next()) {
        const platform::text::Variant produto = I.FieldByName("SEQUENCIAL_PRODUTO").AsVariant();
        reducao.Close();
        reducao.ParamByName("Sequencial_Produto").SetValue(produto);
        reducao.Open();
        pauta.Close();
        pauta.ParamByName("Sequencial_Produto").SetValue(produto);
        pauta.Open();
        // A guideline price equal to the unit price is passed over too. Once line m is reached,
        // the remaining products are not listed.
        if (pauta.IsEmpty() || pauta.FieldByName("PRECO").AsFloat() <= I.FieldByName("VALOR_UNITARIO").AsFloat() ||
            E.linha >= m)
            continue;
        ++E.linha;
        // Reduction and rate count only together: if either is null both become 0, so the base is
        // the full difference and the ICMS prints as zero.
        const bool semReducao =
            reducao.IsEmpty() || reducao.FieldByName("REDUCAO").IsNull() || reducao.FieldByName("ALIQUOTA").IsNull();
        const ValoresPautaDravel v = CalculaPautaDravel(
            I.FieldByName("PESO_LIQUIDO").AsFloat(), pauta.FieldByName("PRECO").AsFloat(),
            I.FieldByName("TOTAL_ITEM").AsFloat(), semReducao ? 0 : reducao.FieldByName("REDUCAO").AsFloat(),
            semReducao ? 0 : reducao.FieldByName("ALIQUOTA").AsFloat());
        // The heading waits for the first product that qualifies, so a note without one shows no
        // empty table.
        if (E.linha == h + 1)
            N.P.Imp(h, 2, kCabecalhoPauta);
        N.P.Imp(E.linha, 16, U_TALVO::AlinhaDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        N.P.Imp(E.linha, 28, U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", v.base), 12));
        N.P.Imp(E.linha, 35, U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", v.icms), 12));
    }
}

// Company 6's due dates: one date alone, several each after " / ".
void Vencimentos(Formulario& E)
{
    Query q("Q_Vencimentos", "Data_Base");
    // GROUP BY folds instalments due on the same day into one date, so RecordCount below counts
    // dates and not titles.
    q.SQL().SetStrings(std::vector<std::string>{Sql(E.L, "TR.DATA_VENCIMENTO"),
                        "  FROM TALVO_MAT.NOTA_SAIDA NS, TALVO_FIN.TITULO_RECEBER TR, TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RTR",
                        " WHERE NS.CODIGO_EMPRESA = :codigo_empresa AND NS.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
                        "   AND RTR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
                        "   AND TR.SEQUENCIAL_TITULO_RECEBER = RTR.SEQUENCIAL_TITULO_RECEBER",
                        " GROUP BY TR.DATA_VENCIMENTO ORDER BY TR.DATA_VENCIMENTO"});
    q.ParamByName("codigo_empresa").SetAsFloat(E.N.Numero("CODIGO_EMPRESA"));
    q.ParamByName("sequencial_nota_saida").SetAsFloat(E.N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    std::string texto = "Data Vencimento: ";
    const bool uma = q.RecordCount() == 1;
    for (q.First(); !q.Eof(); q.Next())
        texto += (uma ? "" : " / ") + platform::text::DateToStr(q.FieldByName("DATA_VENCIMENTO").AsDateTime());
    E.linha = 56;
    // The 60 characters include the 17 of the label, so a long list of dates is cut at the end.
    // Without dates the label is printed alone.
    E.N.P.Imp(56, 5, KitImpressao::Copy(texto, 1, 60));
}

// The firm's new registration and address, set by the installation.
void EnderecoNovo(Formulario& E)
{
    const auto& ajustes = platform::os::Settings::Current();
    const auto valor = [&](const char* chave, const char* padrao) { return ajustes.Get("impressao", chave, padrao); };
    const std::string linhas[] = {
        "NOVA INSCRIÇÃO ESTADUAL: " + valor("dravelkt_inscricao_nova", "283.112.940.117"),
        "NOVO ENDEREÇO: " + valor("dravelkt_endereco_novo", "RODOVIA SP 255, KM 12"),
        valor("dravelkt_bairro_novo", "DISTRITO INDUSTRIAL") + " - " + valor("dravelkt_cidade_nova", "ARARAQUARA") +
            " - " + valor("dravelkt_uf_nova", "SP") + " - CEP- " + valor("dravelkt_cep_novo", "14808-300")};
    // Takes the three lines below the current one without advancing it; ResumoEPauta sets the line
    // afterwards.
    for (int i = 0; i < 3; ++i) E.N.P.Imp(E.linha + 1 + i, 2, linhas[i]);
}

// The domestic recipient's part. The ICMS summary comes first because the line it returns is what
// PautaFiscal or EnderecoNovo starts from.
void ResumoEPauta(Formulario& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    // The summary is printed only when the base percentage is 0; otherwise the current line is
    // still the one left by the observations or the order's text.
    if (U_NotaSaidaBlocos::PercentualBase(N) == 0) {
        N.P.Imp(L.cabecalho_resumo.linha, L.cabecalho_resumo.coluna, kCabecalhoResumo);
        E.linha = U_NotaSaidaBlocos::ResumoICMS(N, L.cabecalho_resumo.linha, {2, 11, 24, 49, 66, 22});
    }
    // In a layout with the new address, species NS under category 99 gets the address in place of
    // the guideline lines; the two are never printed together.
    if (L.endereco_novo && N.Texto("ESPECIE") == "NS" && N.Texto("CATEGORIA_PEDIDO_NOTA") == "99")
        EnderecoNovo(E);
    else
        PautaFiscal(E);
    if (L.vencimentos)
        Vencimentos(E);
    E.linha = L.linha_apos_resumo;
}

// Takes the place of the summary and guideline lines when the recipient has no state: contract
// number, the order's note text and the exchange rate, each at a fixed position. The text and the
// rate are left out when their query finds nothing.
void Exportacao(Formulario& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    Query contrato("Q_Contrato", "Data_Base");
    contrato.SQL().SetStrings(std::vector<std::string>{Sql(L, "TALVO_PCP.NUMERO_CONTRATO(N.SEQUENCIAL_NOTA_SAIDA) NUMERO_CONTRATO"),
                               "  FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :seq_nota_saida"});
    contrato.ParamByName("seq_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    contrato.Open();
    N.P.Imp(L.contrato.linha, L.contrato.coluna, contrato.FieldByName("NUMERO_CONTRATO").AsString());
    Query observacao("Q_ObservacaoPedido", "Data_Base");
    observacao.SQL().SetStrings(std::vector<std::string>{Sql(L, "REPLACE(OBSERVACAO_NOTA, CHR(13), '') OBSERVACAO FROM TALVO_VEN.PEDIDO"),
                                 " WHERE SEQUENCIAL_PEDIDO = :sequencial"});
    observacao.ParamByName("sequencial").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    observacao.Open();
    if (!observacao.IsEmpty()) {
        const std::string texto = observacao.FieldByName("OBSERVACAO").AsString();
        // The text is capped at 73 characters a piece times the layout's pieces: 219 for Dravel
        // and 146 for company 6.
        KitImpressao::ImprimeFatias(N.P, L.linha_texto_exportacao, 2,
                                    KitImpressao::Copy(texto, 1, 73 * L.pedacos_exportacao), 73, {});
    }
    Query cotacao("Q_Cotacao", "Data_Base");
    cotacao.SQL().SetStrings(
        std::vector<std::string>{Sql(L, "'COTACAO ' || M.DESCRICAO || ' R$' DESC_COTACAO, C.VALOR_TAXA_CAMBIO VALOR_COTACAO"),
         "  FROM TALVO_VEN.CONTAINER_PRODUTO CP, TALVO_VEN.INVOICE I, TALVO_VEN.CONTAINER C,",
         "       TALVO_VEN.ORDEM_VENDA O, TALVO_FIN.INDICE M",
         " WHERE CP.ID_CONTAINER = C.ID_CONTAINER AND I.ID_INVOICE = C.ID_INVOICE",
         "   AND I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.CODIGO_MOEDA = M.CODIGO_INDICE",
         "   AND C.SEQUENCIAL_PEDIDO = :sequencial_pedido"});
    cotacao.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    cotacao.Open();
    // Only the first row's rate is printed, even when the order has several containers or
    // products.
    if (!cotacao.IsEmpty())
        N.P.Imp(L.cotacao.linha, L.cotacao.coluna,
                cotacao.FieldByName("DESC_COTACAO").AsString() +
                    FormatFloat("###,###,##0.000", cotacao.FieldByName("VALOR_COTACAO").AsFloat()));
    E.linha = L.linha_apos_exportacao;
}

// Prints the last form's foot and relies on the current line set by ResumoEPauta or Exportacao.
void Fechamento(Formulario& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    // The page count is shown only on a note of several forms, with the total standing for the
    // page number as well.
    if (E.paginas > 1)
        N.P.Imp(L.folha_final.linha ? L.folha_final.linha : E.linha, L.folha_final.coluna, Folha(E.paginas, E.paginas));
    const int primeira = E.linha + L.ncm_deslocamento;
    for (std::size_t i = 0; i < E.ncm.size() && i < 8; ++i)
        N.P.Imp(primeira + static_cast<int>(i / 4), L.colunas_ncm[i % 4], E.ncm[i].first + "-" + E.ncm[i].second);
    ImprimeRodape(E, L.rodape_final);
}

// The series the company's notes are marked printed with; a company without one is refused.
std::string Serie(const Nota& N, const Layout& L)
{
    Query q("Q_Serie", "Data_Base");
    q.SQL().Add(Sql(L, "SERIE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"));
    q.ParamByName("empresa").SetAsFloat(N.Numero("CODIGO_EMPRESA"));
    q.Open();
    // The return below relies on Abort leaving the function. As the series is looked up before
    // MarcaImpressa is called, a refused note is not marked as printed.
    if (q.IsEmpty() || q.FieldByName("SERIE").IsNull()) {
        platform::ui::MessageDlg(kSemSerie + platform::text::FloatToStr(N.Numero("CODIGO_EMPRESA")) + ".",
                                 platform::ui::MsgDlgType::Warning, platform::ui::mbOK);
        platform::db::Abort();
    }
    return q.FieldByName("SERIE").AsString();
}

// Both updates and the commit travel in one PL/SQL block, so the note's status and the order's
// print date are stored together. The block commits by itself, so a later failure cannot roll the
// mark back.
void MarcaImpressa(const Nota& N, const Layout& L, const std::string& Serie)
{
    Query q("Q_MarcaImpressa", "Data_Base");
    q.SQL().SetStrings(std::vector<std::string>{"BEGIN " + std::string(L.etiqueta),
                        "  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', SERIE = :serie",
                        "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;",
                        "  UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE",
                        "   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;",
                        "  COMMIT;", "END;"});
    q.ParamByName("serie").SetAsString(Serie);
    q.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    q.ExecSQL();
}

// One note from header to mark. Itens has to come before the steps that test paginas, and AbreNcm
// before Itens, which prints the pairs' numbers.
void ImprimeNota(Nota& N, const Layout& L)
{
    Formulario e{N, L};
    Cabecalho(e, false);
    AbreNcm(e);
    Itens(e);
    Observacoes(e);
    CorpoPedido(e);
    if (e.paginas > 1 && L.autorizacao_final.linha)
        N.P.Imp(L.autorizacao_final.linha, L.autorizacao_final.coluna, U_NotaSaidaPralinde::kPortariaCAT);
    Totais(e);
    // An empty state is what tells a foreign recipient from a domestic one; each branch also sets
    // the line Fechamento starts from.
    if (!N.Texto("UF_CLIENTE").empty())
        ResumoEPauta(e);
    else
        Exportacao(e);
    Fechamento(e);
    MarcaImpressa(N, L, Serie(N, L));
}

// Builds the ten totals boxes, two lines by five columns with six asterisks each, and adds the
// carrier and volume boxes given by the caller. The columns repeat colunas_totais, so a change
// there has to be made here too.
std::vector<Asteriscos> AsteriscosTotais(int Linha1, int Linha2, std::initializer_list<Asteriscos> Transporte)
{
    std::vector<Asteriscos> a;
    for (int linha : {Linha1, Linha2})
        for (int coluna : {12, 44, 80, 110, 138}) a.push_back({linha, coluna, 6});
    a.insert(a.end(), Transporte);
    return a;
}

// The base layout: the other two start from a copy of it, so a value changed here also reaches
// them wherever they do not set their own. Nested groups are filled by position, in the order
// their fields are declared.
Layout LayoutDravel()
{
    Layout f{};
    f.etiqueta = "/*PRG#6197*/";
    // The positions of Dravel's and Dravelkt's forms run past column 150 (Dravelkt's ICMS rate
    // from 156): the page is given room for them, where the printer would print on regardless.
    f.colunas = 160;
    f.spooler = false;
    f.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Nenhuma;
    f.porta_tipo_faturamento = true;
    f.linhas_formulario = 14;
    f.pula_lacre_ponto = false;
    f.cabecalho = {{4, 106}, {4, 144}, {9, 2}, comp17, {9, 49}, {12, 2}, {12, 104}, {12, 148}, {14, 4}, {14, 90},
                   {14, 124}, {14, 148}, {16, 4}, {16, 66}, {16, 95}, {16, 106}, {}};
    f.selo = {17, 10};
    f.linha_itens = 19;
    f.produto = {2, 12, 58, 70, 75, 81, 87, 100, 120, 136, "#0.0", 0, 0};
    f.preenche_esquerda = PreencheEsquerdaDravel;
    f.observacao_linhas = ImprimeObservacaoLinhasDravel;
    f.observacao_faixas = ImprimeObservacaoFaixasDravel;
    f.autorizacao_continua = {36, 12};
    // The first two arguments repeat totais1 and totais2 below, and the list follows the lines of
    // transporte; they have to move together.
    f.asteriscos = AsteriscosTotais(39, 41, {{44, 2, 16}, {44, 98, 2}, {44, 102, 8}, {44, 128, 8}, {46, 2, 16},
                                             {46, 82, 16}, {46, 120, 3}, {46, 128, 9}, {48, 12, 3}, {48, 20, 5},
                                             {48, 116, 7}, {48, 142, 7}});
    f.folha_continua = {56, 2};
    f.rodape_continua = {{61, 30}, 60, {61, 95}, "Valor Total: ", {62, 144}, {62, 30}};
    f.linha_observacao = 34;
    f.compara_base = true;
    f.observacao_propria = false;
    f.tamanho_corpo_pedido = 85;
    f.linha_corpo_pedido = 36;
    f.autorizacao_final = {36, 88};
    f.observacoes = {38, 40};
    f.totais1 = 39, f.totais2 = 41;
    f.colunas_totais = {12, 44, 80, 110, 138};
    f.transporte = {{44, 2}, {44, 99}, {44, 102}, comp12, {44, 128}, {46, 2}, {46, 82}, {46, 120}, {46, 128},
                    {48, 12}, {48, 20}, {}, {48, 116}, {48, 142}, 0, {49, 30}};
    f.marca = {48, 50};
    f.cabecalho_resumo = {50, 2};
    f.pauta_cabecalho = 52, f.pauta_ultima_uma = 56, f.pauta_ultima_varias = 55;
    f.vencimentos = false;
    f.endereco_novo = false;
    f.linha_apos_resumo = 56;
    f.contrato = {49, 60};
    f.linha_texto_exportacao = 50, f.pedacos_exportacao = 3;
    f.cotacao = {53, 2};
    f.linha_apos_exportacao = 58;
    f.folha_final = {0, 2};
    f.ncm_deslocamento = 1;
    f.colunas_ncm = {2, 18, 34, 50};
    // A copy of the values at this moment: a layout that later changes rodape_continua has to set
    // rodape_final again.
    f.rodape_final = f.rodape_continua;
    return f;
}

Layout LayoutEmpresa6()
{
    Layout f = LayoutDravel();
    f.etiqueta = "/*PRG#6811*/";
    f.colunas = 166;
    f.spooler = true;
    f.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Dialogo;
    f.porta_tipo_faturamento = false;
    f.linhas_formulario = 15;
    f.pula_lacre_ponto = true;
    f.cabecalho = {{4, 108}, {4, 144}, {9, 5}, comp17, {9, 50}, {12, 5}, {12, 105}, {12, 148}, {14, 5}, {14, 90},
                   {14, 124}, {14, 148}, {16, 5}, {16, 66}, {16, 96}, {16, 106}, {}};
    f.selo = {};
    // Weight column 0 goes with the null function below, and the last two numbers turn on the IPI
    // rate and value, which the other two forms do not print.
    f.produto = {6, 22, 0, 63, 67, 75, 82, 97, 112, 135, "#0", 142, 150};
    f.preenche_esquerda = nullptr;
    f.observacao_linhas = ImprimeObservacaoLinhasDravelEmpresa6;
    f.observacao_faixas = ImprimeObservacaoFaixasDravelEmpresa6;
    f.autorizacao_continua = {};
    f.asteriscos = AsteriscosTotais(39, 41, {{44, 4, 16}, {44, 100, 2}, {44, 104, 8}, {44, 128, 8}, {46, 4, 16},
                                             {46, 84, 16}, {46, 122, 3}, {46, 128, 9}, {48, 12, 3}, {48, 22, 5},
                                             {48, 118, 7}, {48, 144, 7}});
    f.folha_continua = {56, 3};
    f.rodape_continua = {{61, 31}, 60, {61, 96}, "Valor Total: ", {62, 142}, {62, 31}};
    f.linha_observacao = 36;
    f.compara_base = false;
    f.observacao_propria = true;
    f.tamanho_corpo_pedido = 140;
    f.linha_corpo_pedido = 37;
    f.autorizacao_final = {};
    f.transporte = {{44, 4}, {44, 100}, {44, 104}, comp12, {44, 128}, {46, 4}, {46, 84}, {46, 122}, {46, 128},
                    {48, 12}, {48, 22}, {}, {48, 118}, {48, 144}, 0, {50, 30}};
    f.marca = {48, 52};
    f.cabecalho_resumo = {51, 3};
    f.vencimentos = true;
    f.contrato = {50, 60};
    f.linha_texto_exportacao = 51, f.pedacos_exportacao = 2;
    f.linha_apos_exportacao = 56;
    f.folha_final = {56, 45};
    f.colunas_ncm = {3, 18, 34, 50};
    f.rodape_final = f.rodape_continua;
    return f;
}

Layout LayoutDravelkt()
{
    Layout f = LayoutDravel();
    f.etiqueta = "/*PRG#6721*/";
    f.spooler = true;
    f.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupIgnorado;
    f.linhas_formulario = 13;
    f.cabecalho = {{8, 102}, {4, 144}, {14, 2}, comp17, {14, 49}, {17, 2}, {17, 104}, {17, 148}, {19, 4}, {19, 79},
                   {19, 124}, {19, 148}, {21, 4}, {21, 66}, {21, 95}, {21, 106}, {}};
    f.selo = {22, 10};
    f.linha_itens = 24;
    f.produto = {2, 12, 72, 83, 88, 94, 99, 119, 145, 156, "#0.0", 0, 0};
    f.preenche_esquerda = PreencheEsquerdaDravelkt;
    f.observacao_linhas = ImprimeObservacaoLinhasDravelkt;
    f.observacao_faixas = ImprimeObservacaoFaixasDravelkt;
    f.autorizacao_continua = {39, 12};
    f.asteriscos = AsteriscosTotais(42, 44, {{47, 2, 16}, {47, 98, 2}, {47, 102, 8}, {47, 128, 8}, {49, 2, 16},
                                             {49, 82, 16}, {49, 120, 3}, {49, 128, 9}, {51, 12, 3}, {51, 20, 5},
                                             {51, 116, 7}, {51, 142, 7}});
    f.folha_continua = {52, 2};
    f.rodape_continua = {{63, 63}, 50, {63, 115}, "Valor Total: ", {63, 144}, {64, 30}};
    f.linha_observacao = 37;
    f.compara_base = false;
    f.linha_corpo_pedido = 39;
    f.autorizacao_final = {39, 88};
    f.totais1 = 42, f.totais2 = 44;
    f.transporte = {{47, 2}, {47, 99}, {47, 102}, comp12, {47, 128}, {49, 2}, {49, 82}, {49, 120}, {49, 128},
                    {51, 12}, {51, 20}, {}, {51, 116}, {51, 142}, 0, {52, 30}};
    f.marca = {51, 50};
    f.cabecalho_resumo = {53, 2};
    f.pauta_cabecalho = 55, f.pauta_ultima_uma = 60, f.pauta_ultima_varias = 59;
    f.endereco_novo = true;
    f.linha_apos_resumo = 60;
    f.contrato = {52, 60};
    f.linha_texto_exportacao = 53, f.pedacos_exportacao = 7;
    f.cotacao = {55, 2};
    f.linha_apos_exportacao = 60;
    f.folha_final = {52, 2};
    f.ncm_deslocamento = 0;
    // Set apart from rodape_continua because the label is shorter on the last form; the positions
    // are the same.
    f.rodape_final = {{63, 63}, 50, {63, 115}, "Total: ", {63, 144}, {64, 30}};
    return f;
}

// The billing type's port is set before the note's job is opened (and Dravelkt's set-up shown).
U_ImpressaoNotaSaida::AntesDoJob PortaDaNota(const Layout& L)
{
    // An empty function tells Executa there is nothing to do before the job; only company 6's
    // layout takes this way.
    if (!L.porta_tipo_faturamento)
        return {};
    // The function outlives this call but refers to the layout and does not copy it, so L must be
    // one of the static layouts below.
    return [&L](Nota& N) {
        KitImpressao::SelecionaPortaNota(N.P, N.Texto("ESPECIE"), N.Texto("CATEGORIA_PEDIDO_NOTA"), L.etiqueta);
    };
}

// Joins a layout to the shared print run: one job per note, a callback that sets up the page,
// ImprimeNota for the content and the port choice before the job.
void Imprime(void* VariavelFormulario, const Layout& L)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = L.confirmacao;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.numero_da_nota = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        [&L](TRDprint& P) {
            // At six lines an inch, 66 lines make an 11-inch page; line positions in the layouts
            // have to stay within them.
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = L.colunas;
            P.TamanhoQteLPP = Seis;
            P.FonteTamanhoPadrao = S20cpp;
            P.UsaGerenciadorImpr = L.spooler;
        },
        [&L](Nota& N) { ImprimeNota(N, L); }, PortaDaNota(L));
}

}

void ImprimeNotaSaidaDravel(void* VariavelFormulario)
{
    // Company 6's notes arrive through this same entry and are sent to their own form. Abort must
    // not return here, or the code below would print them again on Dravel's form.
    if (U_NotaSaidaMircosta::EmpresaNotaAtual(VariavelFormulario, "/*PRG#6197*/") == kEmpresa6) {
        ImprimeNotaSaidaDravelEmpresa6(VariavelFormulario);
        platform::db::Abort();
    }
    // Built on the first call and kept until the program ends, which the references held by the
    // callbacks depend on.
    static const Layout layout = LayoutDravel();
    Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaDravelEmpresa6(void* VariavelFormulario)
{
    static const Layout layout = LayoutEmpresa6();
    Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaDravelkt(void* VariavelFormulario)
{
    static const Layout layout = LayoutDravelkt();
    Imprime(VariavelFormulario, layout);
}

}

// Also the way in for company 6, which has no exported entry of its own here; the company of the
// current note decides the form.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_dravel)
{
    U_NotaSaidaDravel::ImprimeNotaSaidaDravel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_dravelkt)
{
    U_NotaSaidaDravel::ImprimeNotaSaidaDravelkt(VariavelFormulario);
}
