/*
 * Prints outgoing invoices on three pre-printed single-sheet forms, each described by a layout of
 * line and column positions that one shared routine works from. The two plant forms come from one
 * builder fed by a small table of differences; the firm's own form has its own builder and foot. A
 * layout also carries callbacks for the titles and the foot. Before the firm's own form prints,
 * the focused note's company is looked up, and a plant's run is diverted to the plant's form and
 * then ended by an abort exception.
 */
#include "printouts/U_NotaSaidaMircosta.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaFolhaUnica.h"

#include <algorithm>

namespace U_NotaSaidaMircosta {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Titulo;
using U_NotaSaidaFolhaUnica::Layout;

namespace {

std::string Dinheiro(double Valor) { return FormatFloat("###,###,##0.00", Valor); }

// Blanks in front up to the width; no trim, no cut.
std::string PreencheEsquerda(std::string_view Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

// What the two plants' forms place differently.
struct Planta {
    // kPirenda and kCalvani fill these by position and nearly all are ints, so a member inserted
    // or swapped here can still compile and misplace print unless both tables change with it.
    int linha_produtor, linha_resumo, cabecalho_pauta, ultima_pauta, coluna_pauta, maximo_pauta, titulo_pauta;
    int linha_classificacao, linha_motorista, linha_canhoto;
    bool segunda_lista;
};

// Pirenda's producer text starts on line 53, above the SUFRAMA line and the guideline prices
// title that share its column from line 55.
constexpr Planta kPirenda{53, 54, 57, 61, 5, 12, 0, 61, 63, 66, true};
// On the Calvani form the guideline prices go on line 61 right of the driver, three at most.
constexpr Planta kCalvani{51, 50, 60, 61, 54, 3, 5, 58, 61, 64, false};

// Pirenda's foot: the products again with their weights and values.
void SegundaLista(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(70, 11, KitImpressao::Copy(N.Texto("NOME_CLIENTE"), 1, 52));
    P.Imp(70, 75, KitImpressao::Copy(N.Texto("SEQUENCIAL_ROMANEIO") + "/" + N.NumeroFormulario(), 1, 52));
    P.Imp(70, 114, N.Texto("DATA_EMISSAO"));
    Query& I = N.I.Q_Item_Nota;
    int linha = 71;
    for (I.First(); !I.Eof(); I.Next()) {
        ++linha;
        if (I.FieldByName("CODIGO_PRODUTO").IsNull())
            continue;
        P.Imp(linha, 9, KitImpressao::RetRec(FormatFloat("#######", I.FieldByName("CODIGO_PRODUTO").AsFloat()), 7));
        P.Imp(linha, 17, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 70));
        P.Imp(linha, 101, KitImpressao::RetRec(FormatFloat("#####.00", I.FieldByName("PESO_LIQUIDO").AsFloat()), 7));
        P.Imp(linha, 108, KitImpressao::RetRec(Dinheiro(I.FieldByName("VALOR_UNITARIO").AsFloat()), 10));
        P.Imp(linha, 122, KitImpressao::RetRec(Dinheiro(I.FieldByName("TOTAL_ITEM").AsFloat()), 10));
    }
}

void RodapePlanta(Nota& N, const Planta& L)
{
    TRDprint& P = N.P;
    // Cut to 144 characters, which is three slices of 48. The returned line feeds the position of
    // the fiscal block below.
    const int depois = KitImpressao::ImprimeFatias(
        P, L.linha_produtor, 5, KitImpressao::Copy(U_NotaSaidaBlocos::LinhaProdutor(N, false), 1, 144), 48, {});
    U_NotaSaidaBlocos::BlocoFiscal(N, {std::max(55, depois), 5, L.linha_resumo, {54, 63, 76, 95, 111, 18},
                                       {L.cabecalho_pauta, L.ultima_pauta, L.coluna_pauta, L.coluna_pauta + 9, 27,
                                        L.maximo_pauta, L.titulo_pauta}});
    U_NotaSaidaBlocos::Classificacoes(N, L.linha_classificacao + 1, {54, 70, 86, 102}, 8);
    const std::string motorista = U_NotaSaidaBlocos::Motorista(N);
    if (!motorista.empty())
        P.Imp(L.linha_motorista, 5, KitImpressao::Copy("Motorista: " + motorista, 1, 100));
    P.Imp(L.linha_canhoto, 20, N.Texto("DATA_EMISSAO"));
    P.Imp(L.linha_canhoto, 36, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 52));
    P.Imp(L.linha_canhoto, 90, "Valor Total: " + Dinheiro(N.Numero("VALOR_TOTAL")));
    P.ImpF(L.linha_canhoto, 118, N.NumeroFormulario(), expandido);
    if (L.segunda_lista)
        SegundaLista(N);
}

// Two titles a line from line 17: left, right; the fifth alone on the right of line 19.
void TitulosPlanta(Nota& N, const std::vector<Titulo>& T, std::size_t Maximo)
{
    for (std::size_t i = 0; i < T.size() && i < Maximo; ++i)
        U_NotaSaidaFolhaUnica::LinhaTitulo(N.P, 17 + static_cast<int>(i / 2),
                                           i % 2 || i == 4 ? std::array<int, 3>{79, 104, 123}
                                                           : std::array<int, 3>{12, 38, 57},
                                           T[i]);
}

Layout LayoutPlanta(const Planta& L, bool Pirenda)
{
    const int d = Pirenda ? 0 : 1;  // the Calvani header sits a line higher in places
    Layout f;
    f.cabecalho = {{3 - d, Pirenda ? 87 : 85}, {3 - d, 120}, {8 - d, 5}, {}, {8 - d, Pirenda ? 48 : 47},
                   {11 - d, 5}, {11, Pirenda ? 92 : 88}, {11, 123}, {13 - d, 5}, {13, 81}, {13, Pirenda ? 104 : 103},
                   {13, 123}, {15 - d, 5}, {15, 61}, {15, Pirenda ? 83 : 81}, {15, 92}, {15, 123}};
    f.titulos = [Pirenda](Nota& N, const std::vector<Titulo>& T, int) { TitulosPlanta(N, T, Pirenda ? 5 : 4); };
    f.linha_itens = Pirenda ? 21 : 20;
    f.produto = Pirenda ? U_NotaSaidaFolhaUnica::ColunasProduto{6, 16, 40, 68, 0, 78, 82, 91, 104, 122, 134, true}
                        : U_NotaSaidaFolhaUnica::ColunasProduto{6, 16, 40, 72, 0, 83, 87, 91, 100, 118, 133, true};
    f.coluna_texto = 16;
    f.largura_texto = 50;
    f.coluna_valor = 122;
    f.omite_ponto = false;
    f.largura_observacao = 122;
    f.preenche_esquerda = PreencheEsquerda;
    f.frase_frete = true;
    f.totais1 = Pirenda ? 43 : 39;
    f.totais2 = f.totais1 + 2;
    f.colunas_totais = {21, 46, 75, 101, 126};
    f.substituicao_tributaria = false;
    // Calvani's transport block sits three lines higher where t applies, 48 becoming 45. The rows
    // with a test of their own do not follow that step, such as 52 becoming 48.
    const int t = Pirenda ? 0 : 3;
    f.transporte = {{48 - t, 5}, {48 - t, 89}, {48 - t, 92}, {}, {48 - t, 120}, {Pirenda ? 50 : 46, 5},
                    {50 - t, 74}, {50 - t, 102}, {50 - t, 120}, {52 - (Pirenda ? 0 : 4), 11},
                    {52 - (Pirenda ? 0 : 4), 32}, {52 - (Pirenda ? 0 : 4), 52}, {Pirenda ? 52 : 49, 100},
                    {Pirenda ? 52 : 49, 120}, 0, {Pirenda ? 54 : 50, 30}};
    // Captured by reference, so L must outlive the layout, which its callers keep in a static.
    // kPirenda and kCalvani do; a temporary Planta would not.
    f.rodape = [&L](Nota& N) { RodapePlanta(N, L); };
    f.linhas = 96;
    f.colunas = 150;
    return f;
}

// The amount in words in pieces of 80 from line 25; gives the line of its last piece.
int ExtensoMircosta(Nota& N)
{
    const std::string extenso = U_NotaSaidaBlocos::Extenso(N);
    int linha = 25;
    for (int inicio = 1; inicio <= 161; inicio += 80) {
        const std::string parte = KitImpressao::Copy(extenso, inicio, 80);
        if (parte.empty())
            break;
        if (inicio > 1)
            ++linha;
        N.P.Imp(linha, 14, U_TALVO::RemoveCaracteresEspeciais(parte));
    }
    return linha;
}

void RodapeMircosta(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(71, 2, U_NotaSaidaBlocos::LinhaProdutor(N, false));
    U_NotaSaidaBlocos::BlocoFiscal(N, {73, 2, 71, {81, 90, 103, 128, 145, 22}, {73, 77, 2, 11, 24}});
    U_NotaSaidaBlocos::Classificacoes(N, 77, {84, 100, 116, 132}, 8);
    const std::string motorista = U_NotaSaidaBlocos::Motorista(N);
    if (!motorista.empty())
        P.Imp(78, 2, KitImpressao::Copy("Motorista: " + motorista, 1, 80));
    P.Imp(86, 36, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 60));
    P.Imp(86, 104, "Valor Total: " + Dinheiro(N.Numero("VALOR_TOTAL")));
}

Layout LayoutMircosta()
{
    Layout f;
    f.cabecalho = {{6, 98}, {4, 98}, {12, 1}, comp17, {12, 51}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {19, 83},
                   {19, 112}, {19, 140}, {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}};
    f.antes_titulos = ExtensoMircosta;
    f.titulos = [](Nota& N, const std::vector<Titulo>& T, int Linha) {
        for (std::size_t i = 0; i < T.size() && i < 5; ++i)
            U_NotaSaidaFolhaUnica::LinhaTitulo(N.P, Linha + static_cast<int>(i), {101, 123, 145}, T[i]);
    };
    f.linha_itens = 32;
    f.produto = {1, 11, 40, 60, 69, 76, 84, 97, 113, 135, 149, true};
    f.coluna_texto = 11;
    f.largura_texto = 50;
    f.coluna_valor = 135;
    f.omite_ponto = false;
    f.largura_observacao = 143;
    f.preenche_esquerda = PreencheEsquerda;
    f.frase_frete = true;
    f.totais1 = 56;
    f.totais2 = 59;
    f.colunas_totais = {19, 50, 85, 115, 145};
    f.substituicao_tributaria = true;
    f.transporte = {{63, 2}, {63, 95}, {63, 100}, comp12, {63, 126}, {65, 2}, {65, 90}, {65, 120}, {65, 126},
                    {68, 11}, {68, 20}, {68, 51}, {68, 120}, {68, 146}, 0, {70, 23}};
    f.rodape = RodapeMircosta;
    f.linhas = 86;
    f.colunas = 160;
    return f;
}

}

// VariavelFormulario is the address of a pointer to the window, hence the double dereference; it
// must not be the window pointer itself. Only the list's current row is read, and the cursor is
// not moved.
double NotaAtual(void* VariavelFormulario)
{
    const Query& grade = (**static_cast<TF_Nota_Faturada**>(VariavelFormulario)).Q_Nota_Fiscal;
    return grade.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
}

int EmpresaNotaAtual(void* VariavelFormulario, std::string_view Etiqueta)
{
    return KitImpressao::EmpresaDaNota(NotaAtual(VariavelFormulario), Etiqueta);
}

// The exception is thrown once the plant's print has returned and unwinds through the caller, so
// call this before printing anything. For companies 4 and 5 control does not come back; for
// another number, 0 included, it returns having done nothing.
void RotaPlantas(void* VariavelFormulario, int Empresa)
{
    if (Empresa == kEmpresaPirenda)
        ImprimeNotaSaidaMircostaPirenda(VariavelFormulario);
    else if (Empresa == kEmpresaCalvani)
        ImprimeNotaSaidaMircostaCalvani(VariavelFormulario);
    else
        return;
    throw platform::ui::EAbort();
}

void ImprimeNotaSaidaMircostaPirenda(void* VariavelFormulario)
{
    static const Layout layout = LayoutPlanta(kPirenda, true);
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaMircostaCalvani(void* VariavelFormulario)
{
    static const Layout layout = LayoutPlanta(kCalvani, false);
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaMircosta(void* VariavelFormulario)
{
    // Has to come first: for a plant's note it throws, and the lines below, which would print the
    // list a second time, are not reached.
    RotaPlantas(VariavelFormulario, EmpresaNotaAtual(VariavelFormulario));
    static const Layout layout = LayoutMircosta();
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

}

// Prints the plant's form directly, whatever company the focused note has, since RotaPlantas is
// not on this path.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_mircosta_pirenda)
{
    U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaPirenda(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_mircosta_calvani)
{
    U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaCalvani(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_mircosta)
{
    U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(VariavelFormulario);
}
