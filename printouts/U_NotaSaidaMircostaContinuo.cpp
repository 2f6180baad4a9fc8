/*
 * Prints outgoing invoices on three continuous forms that share one drawing path and differ in a
 * table of positions and switches. A run first finds the focused note's company, which may divert
 * it to a plant's form; otherwise a note is drawn as header, titles, items, observations, freight
 * and closing boxes. Items, observations and freight ask a common step for their next line, and
 * that step turns the page once the limit is passed. At a turn the items' total so far is carried
 * over and the old page's boxes are voided with asterisks.
 */
#include "printouts/U_NotaSaidaMircostaContinuo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaFolhaUnica.h"
#include "printouts/U_NotaSaidaMircosta.h"

namespace U_NotaSaidaMircostaContinuo {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Pos;
using U_NotaSaidaBlocos::Titulo;

namespace {

std::string Dinheiro(double Valor) { return FormatFloat("###,###,##0.00", Valor); }
std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }

// Nenhum prints no freight line, CIF prints the amount alone, and PorEstado prints base, ICMS and
// rate when the company's state is MS and the CIF line otherwise.
enum class Frete { Nenhum, CIF, PorEstado };

struct Asterisco {
    int linha, coluna;
    const char* texto;
};

// Where the three forms put what they print.
struct Layout {
    U_NotaSaidaBlocos::PosicoesCabecalho cabecalho;
    Pos numero_rodape;
    int linha_cabecalho, limite;
    int linha_extenso;  // the line before the words' first piece; 0: no words
    void (*titulos)(Nota&, const std::vector<Titulo>&);
    int codigo, descricao, quantidade, classificacao, situacao, unidade, peso, unitario, total, icms;
    int coluna_outros;
    bool linha_antes_observacao;
    int coluna_observacao;
    Frete frete;
    int totais1;
    std::array<int, 5> colunas1;
    int totais2;
    std::array<int, 5> colunas2;
    U_NotaSaidaBlocos::PosicoesTransporte transporte;
    Pos produtor;
    bool empresa9;
    U_NotaSaidaBlocos::PosicoesFiscais fiscal;
    int linha_classificacao;
    std::vector<int> colunas_classificacao;
    Pos motorista, cliente, valor_total, numero_final;
    std::vector<Asterisco> anula;
};

// One note's pages: the current line, the lines on the page and the items' running total.
struct Pagina {
    Nota& N;
    const Layout& L;
    // The line last taken, not the next free one; ProximaLinha advances it before anything prints.
    int linha = 0;
    int na_pagina = 0;
    // Whole cents keep a long sum free of binary rounding: 10.10 and 20.20 are held as 1010 and
    // 2020, together 3030.
    std::int64_t total = 0;  // cents
    // The state of the focused note's company, read with the routing.
    const std::string& estado;
};

// Serves the first page and the later ones. It resets the line and the count but leaves the total,
// which has to survive the page turn.
void ImprimeCabecalhoPagina(Pagina& E)
{
    U_NotaSaidaBlocos::Cabecalho(E.N, E.L.cabecalho);
    E.N.P.ImpF(E.L.numero_rodape.linha, E.L.numero_rodape.coluna, E.N.NumeroFormulario(), expandido);
    E.linha = E.L.linha_cabecalho;
    E.na_pagina = 0;
}

void AnulaTotaisPagina(Pagina& E)
{
    for (const Asterisco& a : E.L.anula) E.N.P.Imp(a.linha, a.coluna, a.texto);
}

// Run for a line about to print, its line and count already advanced.
void QuebraPaginaTransporte(Pagina& E)
{
    if (E.na_pagina <= E.L.limite)
        return;
    TRDprint& P = E.N.P;
    // Where the first totals line follows the last item line (Oestrana), the carry-over line
    // takes the free line below the totals, which the page voids with asterisks.
    P.Imp(E.linha == E.L.totais1 ? E.linha + 1 : E.linha, 10, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(E.total)));
    AnulaTotaisPagina(E);
    P.Novapagina();
    ImprimeCabecalhoPagina(E);
    ++E.linha;
    P.Imp(E.linha, 10, kDeTransporte + FormatFloat("##,###,##0.00", platform::text::FromCents(E.total)));
    E.na_pagina = 2;
    ++E.linha;
}

// Call it before printing, once for each line: afterwards E.linha is the line to print on, on this
// page or on a fresh one.
void ProximaLinha(Pagina& E)
{
    ++E.linha;
    ++E.na_pagina;
    QuebraPaginaTransporte(E);
}

// The first part uses the line the caller has already taken; the others take one each and may turn
// the page.
void ImprimeObservacaoLinhasPaginada(Pagina& E, const std::string& Texto)
{
    // Line feeds are dropped and the split is on carriage returns, so a CR LF pair counts as one
    // break, not two.
    const std::string limpo = U_TALVO::SubstituiTexto(U_TALVO::RemoveCaracteresEspeciais(Texto), "\n", "");
    const std::vector<std::string> partes = platform::text::Split(limpo, "\r");
    for (std::size_t i = 0; i < partes.size(); ++i) {
        if (i > 0)
            ProximaLinha(E);
        E.N.P.Imp(E.linha, 11, partes[i]);
    }
}

void LinhaProduto(Pagina& E, const Query& I, bool Suframa)
{
    TRDprint& P = E.N.P;
    const Layout& L = E.L;
    const int l = E.linha;
    const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
    // Prepared once because it can print twice: in its own column when it is not zero, and in the
    // weight column when CODIGO_UNIDADE_MEDIDA_FATURAM is filled.
    const std::string quantidade = Direita(FormatFloat("00#.###", campo("QUANTIDADE")), 8);
    P.Imp(l, L.codigo, KitImpressao::RetRec(FormatFloat("#######", campo("CODIGO_PRODUTO")), 7));
    P.Imp(l, L.descricao, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
    if (campo("QUANTIDADE") != 0)
        P.Imp(l, L.quantidade, quantidade);
    P.Imp(l, L.classificacao, KitImpressao::Copy(I.FieldByName("CODIGO_CLASSIFICACAO").AsString(), 1, 5));
    P.Imp(l, L.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, L.unidade, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    P.Imp(l, L.peso, I.FieldByName("CODIGO_UNIDADE_MEDIDA_FATURAM").IsNull()
                         ? Direita(FormatFloat("#####.00", campo("PESO_LIQUIDO")), 10)
                         : quantidade);
    P.Imp(l, L.unitario, Direita(Dinheiro(campo("VALOR_UNITARIO")), 10));
    P.Imp(l, L.total, Direita(Dinheiro(campo("TOTAL_ITEM")), 10));
    if (!Suframa)
        P.Imp(l, L.icms, FormatFloat("#0.0", campo("ALIQUOTA_ICMS")));
}

void Itens(Pagina& E)
{
    Nota& N = E.N;
    const bool suframa = U_NotaSaidaBlocos::Suframa(N);
    Query& I = N.I.Q_Item_Nota;
    E.linha = E.L.linha_cabecalho;
    E.na_pagina = 0;
    // The rows are read through Q_Item_Nota, with the SQL text kept in Q_Item_Nota_Frig. There is
    // no First, so the loop relies on AbreItens leaving the cursor on the first row.
    for (N.AbreItens(N.I.Q_Item_Nota_Frig.SQL().Text()); !I.Eof(); I.Next()) {
        // Taken before the row's amount is added, so a carry-over printed here covers just the
        // rows already on paper.
        ProximaLinha(E);
        const double total = I.FieldByName("TOTAL_ITEM").AsFloat();
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            LinhaProduto(E, I, suframa);
            E.total += platform::text::ToCents(total);
        } else if (I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
            N.P.Imp(E.linha, E.L.coluna_outros, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 50));
            if (total > 0)
                N.P.Imp(E.linha, 140, Direita(Dinheiro(total), 10));
            E.total += platform::text::ToCents(total);
        } else {
            ImprimeObservacaoLinhasPaginada(E, I.FieldByName("OBSERVACAO_CORPO").AsString());
            // E.linha now stands on the last line of the text, so the discount prints beside that
            // one.
            if (I.FieldByName("DESCONTO_SUFRAMA").AsFloat() != 0)
                N.P.Imp(E.linha, 140, Direita(Dinheiro(I.FieldByName("DESCONTO_SUFRAMA").AsFloat()), 10));
        }
    }
}

void Observacoes(Pagina& E)
{
    if (E.L.linha_antes_observacao)
        ++E.linha;
    Query& observacao = E.N.AbreObservacao();
    for (observacao.First(); !observacao.Eof(); observacao.Next()) {
        std::string resto = U_TALVO::JuntaLinhas(observacao.FieldByName("OBSERVACAO").AsString());
        // Pieces of 143 characters: a text of 300 takes three lines of 143, 143 and 14. The loop
        // ends when only blanks remain, so trailing spaces cost no line. Copy counts from 1, hence
        // 144 for the rest.
        while (!platform::text::Trim(resto).empty()) {
            ProximaLinha(E);
            E.N.P.Imp(E.linha, E.L.coluna_observacao, KitImpressao::Copy(resto, 1, 143));
            resto = KitImpressao::Copy(resto, 144, static_cast<int>(resto.size()));
        }
    }
}

// The freight's ICMS rate: the one of the freight price Q_Frete found, 0 without one.
double AliquotaFrete(const Nota& N)
{
    const Query& frete = N.I.Q_Frete;
    return frete.IsEmpty() ? 0 : frete.FieldByName("ALIQUOTA_ICMS").AsFloat();
}

void LinhaFrete(Pagina& E)
{
    Nota& N = E.N;
    if (E.L.frete == Frete::PorEstado)
        N.AbreParametros();
    const double frete = N.Numero("FRETE");
    // Left before ProximaLinha, so a note without freight takes no line and cannot cause a page
    // turn.
    if (E.L.frete == Frete::Nenhum || frete <= 0)
        return;
    ProximaLinha(E);
    TRDprint& P = N.P;
    // The state matters for PorEstado alone; CIF is settled by the first half of the test. Under
    // PorEstado a state other than MS, an empty one included, gets the same CIF line.
    if (E.L.frete != Frete::PorEstado || E.estado != "MS") {
        P.Imp(E.linha, 11, U_NotaSaidaBlocos::kFreteCIF + FormatFloat("#,###,##0.00", frete));
        return;
    }
    const double aliquota = AliquotaFrete(N);
    P.Imp(E.linha, 11, "Base Cálculo FRETE:");
    P.Imp(E.linha, 30, Direita(FormatFloat("#,###,##0.00", frete), 9));
    P.Imp(E.linha, 42, "Valor ICMS Frete:");
    KitImpressao::SomaImposto icms;
    icms.Soma(frete, aliquota);
    P.Imp(E.linha, 58, Direita(FormatFloat("##,##0.00", icms.Total()), 9));
    P.Imp(E.linha, 67, " Aliq:");
    P.Imp(E.linha, 74, FormatFloat("##0.00", aliquota));
}

// Prints at fixed positions on whichever page the text lines ended. The pages before it had their
// totals and transport boxes voided instead, so this must run after the last line that can turn
// the page.
void Fechamento(Pagina& E)
{
    Nota& N = E.N;
    const Layout& L = E.L;
    TRDprint& P = N.P;
    N.AbreParametros();
    N.CaixasTotais(L.totais1, L.colunas1, L.totais2, L.colunas2, true);
    U_NotaSaidaBlocos::Transporte(N, L.transporte);
    P.Imp(L.produtor.linha, L.produtor.coluna, U_NotaSaidaBlocos::LinhaProdutor(N, L.empresa9));
    U_NotaSaidaBlocos::BlocoFiscal(N, L.fiscal);
    U_NotaSaidaBlocos::Classificacoes(N, L.linha_classificacao, L.colunas_classificacao, 0);
    const std::string motorista = U_NotaSaidaBlocos::Motorista(N);
    if (!motorista.empty())
        P.Imp(L.motorista.linha, L.motorista.coluna, KitImpressao::Copy("Motorista: " + motorista, 1, 80));
    P.Imp(L.cliente.linha, L.cliente.coluna, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 60));
    P.Imp(L.valor_total.linha, L.valor_total.coluna, "Valor Total: " + Dinheiro(N.Numero("VALOR_TOTAL")));
    // Only Oestrana gives a line here; 0 leaves the number out.
    if (L.numero_final.linha)
        P.Imp(L.numero_final.linha, L.numero_final.coluna, N.NumeroFormulario());
}

void ImprimeNota(Nota& N, const Layout& L, const std::string& Estado)
{
    N.P.OpcoesPreview.BotaoImprimir = N.P.OpcoesPreview.Preview ? Inativo : Ativo;
    // A new state for each note, so the carried total starts at 0.
    Pagina e{N, L, 0, 0, 0, Estado};
    ImprimeCabecalhoPagina(e);
    U_ImpressaoNotaSaida::AtualizaTitulo(N);
    if (L.linha_extenso) {
        std::string resto = U_NotaSaidaBlocos::Extenso(N);
        for (int linha = L.linha_extenso; !platform::text::Trim(resto).empty();
             resto = KitImpressao::Copy(resto, 81, static_cast<int>(resto.size())))
            N.P.Imp(++linha, 17, U_TALVO::RemoveCaracteresEspeciais(KitImpressao::Copy(resto, 1, 80)));
    }
    L.titulos(N, U_NotaSaidaBlocos::Titulos(N));
    Itens(e);
    Observacoes(e);
    LinhaFrete(e);
    Fechamento(e);
}

// One title a line from line `Primeira` at the form's three columns, at most up to line 24.
void TitulosEmLinha(Nota& N, const std::vector<Titulo>& T, int Primeira)
{
    for (std::size_t i = 0; i < T.size() && Primeira + static_cast<int>(i) <= 24; ++i)
        U_NotaSaidaFolhaUnica::LinhaTitulo(N.P, Primeira + static_cast<int>(i), {107, 130, 149}, T[i]);
}

// Four titles on lines 22 to 25, then five on lines 22 to 26 of the second column.
void TitulosSolvara(Nota& N, const std::vector<Titulo>& T)
{
    for (std::size_t i = 0; i < T.size() && i < 9; ++i)
        U_NotaSaidaFolhaUnica::LinhaTitulo(N.P, 22 + static_cast<int>(i < 4 ? i : i - 4),
                                           i < 4 ? std::array<int, 3>{22, 34, 50} : std::array<int, 3>{60, 75, 85},
                                           T[i]);
}

std::vector<Asterisco> Anula(const std::array<int, 2>& Totais, const std::array<int, 5>& Colunas1,
                             const std::array<int, 5>& Colunas2, int Transporte1, const std::array<int, 4>& C1,
                             int Transporte2, const std::array<int, 4>& C2, int Volumes, const std::array<int, 4>& C3)
{
    constexpr const char* k = "********";
    std::vector<Asterisco> a;
    for (int c : Colunas1) a.push_back({Totais[0], c, k});
    for (int c : Colunas2) a.push_back({Totais[1], c, k});
    for (std::size_t i = 0; i < 4; ++i) {
        // Two marks are shorter because the next one is near. On the first form eight characters
        // from column 126 would reach 133, where the next mark starts, and eight from 99 would run
        // right up to the one at 107.
        a.push_back({Transporte1, C1[i], i == 1 ? "*" : k});
        a.push_back({Transporte2, C2[i], i == 2 ? "**" : k});
        a.push_back({Volumes, C3[i], k});
    }
    return a;
}

Layout LayoutContinuo()
{
    // The braces clear what is not set below; numero_final relies on this to stay off the form.
    Layout f{};
    f.cabecalho = {{3, 102}, {4, 147}, {10, 3}, comp17, {10, 55}, {13, 3}, {13, 104}, {13, 150}, {15, 3}, {15, 90},
                   {15, 119}, {15, 150}, {17, 3}, {17, 64}, {17, 93}, {17, 103}, {17, 150}};
    f.numero_rodape = {85, 147};
    f.linha_cabecalho = 27;
    f.limite = 25;
    f.linha_extenso = 19;
    f.titulos = [](Nota& N, const std::vector<Titulo>& T) { TitulosEmLinha(N, T, 21); };
    f.codigo = 2, f.descricao = 14, f.quantidade = 61, f.classificacao = 71, f.situacao = 79, f.unidade = 89;
    f.peso = 100, f.unitario = 120, f.total = 140, f.icms = 153;
    f.coluna_outros = 14;
    f.linha_antes_observacao = false;
    f.coluna_observacao = 14;
    f.frete = Frete::PorEstado;
    f.totais1 = 57, f.colunas1 = {19, 50, 85, 115, 145};
    f.totais2 = 59, f.colunas2 = {19, 50, 85, 115, 145};
    f.transporte = {{63, 3}, {63, 99}, {63, 107}, comp12, {63, 133}, {65, 3}, {65, 96}, {65, 126}, {65, 133},
                    {67, 11}, {67, 23}, {67, 55}, {67, 125}, {67, 149}, 10, {70, 23}};
    f.produtor = {71, 3};
    f.empresa9 = false;
    f.fiscal = {73, 3, 71, {87, 93, 110, 125, 143, 22}, {73, 77, 3, 11, 24}};
    f.linha_classificacao = 76;
    f.colunas_classificacao = {88, 104, 120, 136};
    f.motorista = {78, 2}, f.cliente = {85, 40}, f.valor_total = {85, 108};
    // The totals columns are read from f and must be set by now. The line numbers and the other
    // columns are repeated by hand, so moving the totals or transport rows means changing them
    // here too.
    f.anula = Anula({57, 59}, f.colunas1, f.colunas2, 63, {2, 99, 107, 133}, 65, {2, 96, 126, 133}, 67,
                    {5, 23, 128, 151});
    return f;
}

// The plants' guideline list starts at its own limit and so places nothing.
Layout LayoutSolvara()
{
    // Starts from the first form, so a field not assigned here, such as linha_cabecalho at 27,
    // follows a change made there.
    Layout f = LayoutContinuo();
    f.cabecalho = {{3, 104}, {1, 147}, {9, 2}, comp20, {9, 48}, {13, 3}, {13, 104}, {13, 150}, {16, 3}, {16, 90},
                   {16, 119}, {16, 150}, {19, 3}, {19, 66}, {19, 95}, {19, 103}, {19, 150}};
    f.numero_rodape = {81, 147};
    // 27 plus 24 is 51, so the items' carry-over goes on 52, the line just above totais1 at 53.
    f.limite = 24;
    f.linha_extenso = 0;
    f.titulos = TitulosSolvara;
    f.codigo = 1, f.descricao = 10, f.quantidade = 53, f.classificacao = 64, f.situacao = 70, f.unidade = 75;
    f.peso = 79, f.unitario = 88, f.total = 110, f.icms = 132;
    f.coluna_outros = 10;
    f.coluna_observacao = 10;
    f.frete = Frete::Nenhum;
    f.totais1 = 53, f.colunas1 = {18, 45, 80, 110, 145};
    f.totais2 = 56, f.colunas2 = {19, 45, 80, 110, 145};
    f.transporte = {{60, 3}, {60, 92}, {60, 98}, comp12, {60, 133}, {62, 3}, {62, 80}, {62, 119}, {62, 133},
                    {65, 11}, {65, 23}, {65, 55}, {65, 117}, {65, 145}, 10, {67, 23}};
    f.produtor = {68, 3};
    f.fiscal = {69, 3, 70, {3, 10, 26, 44, 60, 22}, {72, 72, 3, 11, 24}};
    f.linha_classificacao = 73;
    f.colunas_classificacao = {3};
    f.motorista = {76, 2}, f.cliente = {84, 2}, f.valor_total = {84, 68};
    f.anula = Anula({53, 56}, f.colunas1, f.colunas2, 60, {2, 92, 98, 133}, 62, {3, 80, 119, 133}, 65,
                    {5, 23, 117, 145});
    return f;
}

Layout LayoutOestrana()
{
    Layout f = LayoutContinuo();
    f.cabecalho = {{2, 102}, {3, 145}, {9, 3}, comp17, {9, 55}, {12, 3}, {12, 104}, {12, 150}, {14, 3}, {14, 90},
                   {14, 119}, {14, 150}, {16, 3}, {16, 64}, {16, 93}, {16, 103}, {16, 150}};
    f.numero_rodape = {83, 145};
    f.linha_cabecalho = 26;
    f.linha_extenso = 18;
    f.titulos = [](Nota& N, const std::vector<Titulo>& T) { TitulosEmLinha(N, T, 19); };
    f.linha_antes_observacao = true;
    f.frete = Frete::CIF;
    f.totais1 = 52, f.colunas1 = {19, 50, 85, 115, 145};
    f.totais2 = 54, f.colunas2 = {19, 50, 85, 115, 145};
    f.transporte = {{58, 3}, {58, 99}, {58, 107}, comp12, {58, 133}, {60, 3}, {60, 96}, {60, 126}, {60, 133},
                    {62, 11}, {62, 23}, {62, 55}, {62, 125}, {62, 149}, 10, {65, 3}};
    f.produtor = {66, 3};
    f.empresa9 = true;
    f.fiscal = {67, 3, 68, {3, 12, 26, 46, 65, 22}, {71, 71, 3, 11, 24}};
    f.linha_classificacao = 70;
    f.colunas_classificacao = {3};
    f.motorista = {75, 2}, f.cliente = {84, 40}, f.valor_total = {84, 108};
    f.numero_final = {69, 108};
    f.anula = Anula({52, 54}, f.colunas1, f.colunas2, 58, {2, 99, 107, 133}, 60, {3, 96, 126, 133}, 62,
                    {5, 23, 125, 149});
    return f;
}

// The focused note's company and, for the layout whose freight line depends on it, its state.
struct Rota {
    int empresa = 0;
    std::string estado;
};

// One query gives both values. The join is an inner one, so a note whose company has no row in
// empresa also ends in the defaults of Rota, and company 0 matches neither plant.
Rota RotaComEstado(void* VariavelFormulario)
{
    Query q("Q_Rota", "Data_Base");
    q.SQL().AddStrings({"select ns.codigo_empresa, e.uf from talvo_mat.nota_saida ns",
                        "  join talvo_fis.empresa e on e.codigo_empresa = ns.codigo_empresa",
                        " where ns.sequencial_nota_saida = :sequencial_nota_saida"});
    q.ParamByName("sequencial_nota_saida").SetAsFloat(U_NotaSaidaMircosta::NotaAtual(VariavelFormulario));
    q.Open();
    if (q.IsEmpty())
        return {};
    return {static_cast<int>(q.FieldByName("codigo_empresa").AsFloat()), q.FieldByName("uf").AsString()};
}

void Imprime(void* VariavelFormulario, const Layout& L)
{
    const Rota rota = L.frete == Frete::PorEstado
                          ? RotaComEstado(VariavelFormulario)
                          : Rota{U_NotaSaidaMircosta::EmpresaNotaAtual(VariavelFormulario), {}};
    // Throws EAbort after a plant's form has printed, so nothing below runs for companies 4 and 5.
    U_NotaSaidaMircosta::RotaPlantas(VariavelFormulario, rota.empresa);
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupIgnorado;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.atualizacao = U_ImpressaoNotaSaida::Atualizacao::Categoria;
    v.so_primeira_impressao = true;
    // The last callback holds rota, a local, by reference, so it must not be kept beyond this
    // call. The one state read above serves the whole run.
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        [](TRDprint& P) {
            // 88 lines at 8 an inch make an 11-inch page. The layouts' lowest line is 85, and an
            // observation of 143 characters from column 14 ends at 156, within the 165 columns.
            P.TamanhoQteLinhas = 88;
            P.TamanhoQteColunas = 165;
            P.TamanhoQteLPP = Oito;
            P.FonteTamanhoPadrao = S20cpp;
            P.UsaGerenciadorImpr = true;
        },
        [&L, &rota](Nota& N) { ImprimeNota(N, L, rota.estado); });
}

}

void ImprimeNotaSaidaMircostaContinuo(void* VariavelFormulario)
{
    // Built on first use and kept, so the reference handed down stays valid for the whole run.
    static const Layout layout = LayoutContinuo();
    Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaMircostaSolvara(void* VariavelFormulario)
{
    static const Layout layout = LayoutSolvara();
    Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaMircostaOestrana(void* VariavelFormulario)
{
    static const Layout layout = LayoutOestrana();
    Imprime(VariavelFormulario, layout);
}

}

// This entry and the two below go through Imprime, so when the focused note is a plant's, the run
// prints on that plant's form whichever of them is called.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_mircosta_continuo)
{
    U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaContinuo(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_solvara)
{
    U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaSolvara(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_mircosta_oestrana)
{
    U_NotaSaidaMircostaContinuo::ImprimeNotaSaidaMircostaOestrana(VariavelFormulario);
}
