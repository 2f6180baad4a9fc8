/*
 * Prints loose invoices on three 66-line forms, Lorvanti's, Lorvanti Norte's and Talbrisa's, from
 * one set of functions. Imprime prepares the continuation data and the Definicao, and Executa
 * calls back ImprimeNota for each note. That prints the header, lets LinhasItens spread the items
 * over as many forms as needed, and then writes the body text, totals, carrier, additional data
 * and number on the last form. The Formulario gives the positions, and its two flags carry the
 * differences that positions cannot express.
 */
#include "printouts/U_NotaAvulsaLorvanti.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>

namespace U_NotaAvulsaLorvanti {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

struct ColunasItem {
    int codigo, descricao, situacao, unidade, quantidade, peso, unitario, total, icms;
    const char* mascara_peso;
};

// Filled by position in the three constants below, so a change in the order or number of fields
// must be made in all of them.
struct Formulario {
    int colunas;
    bool talbrisa;  // the rural property's address, no exit time, every value plain
    bool lorvanti;  // the six-digit rule, the short nature text and the styles
    PosCabecalho cabecalho;
    int primeira_linha, linhas_formulario;
    ColunasItem item;
    int linha_corpo;
    PosTotais totais;
    PosTransporte transporte;
    Pos adicionais, rodape;
};

// Lorvanti writes header, totals and carrier values in the plain style, items and additional
// data condensed; the other two forms know no styles.
StyleSet Normal(const Formulario& F) { return F.lorvanti ? StyleSet{normal} : StyleSet{}; }
StyleSet Condensado(const Formulario& F) { return F.lorvanti ? StyleSet{comp12} : StyleSet{}; }

void Texto(TRDprint& P, const Pos& Onde, const std::string& Valor, StyleSet Estilo)
{
    if (Onde.linha == 0)
        return;
    if (Estilo.Empty())
        P.Imp(Onde.linha, Onde.coluna, Valor);
    else
        P.ImpF(Onde.linha, Onde.coluna, Valor, Estilo);
}

// The number: Lorvanti prints a longer one as its last six digits, the others in full.
void Numero(Nota& N, const Formulario& F, const Pos& Onde)
{
    // The length is measured on the plain number. On Lorvanti's form 1234567 prints as 234567
    // without a style, while 123456 goes out through NumeroTexto in the normal style.
    const std::string texto = platform::text::FloatToStr(N.numero);
    if (F.lorvanti && platform::text::Utf8Length(texto) > 6)
        N.P.Imp(Onde.linha, Onde.coluna, platform::text::RightStr(texto, 6));
    else
        Texto(N.P, Onde, N.NumeroTexto(), Normal(F));
}

// Serves the first form through ImprimeNota and each later one through the callback in
// LinhasItens, so the header is the same on all the forms of a note.
void ImprimeCabecalho(Nota& N, const Formulario& F)
{
    const PosCabecalho& C = F.cabecalho;
    const StyleSet e = Normal(F);
    TRDprint& P = N.P;
    Texto(P, C.xx, "XX", e);
    Numero(N, F, C.numero);
    // Lorvanti's 25 characters include the operation code and the hyphen: a code of four leaves 20
    // for the description. The other forms print the description alone, up to 28.
    const std::string natureza =
        F.lorvanti ? KitImpressao::Copy(N.Texto("CODIGO_NATUREZA_OPERACAO") + "-" + N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25)
                   : KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 28);
    Texto(P, C.natureza, natureza, e);
    // The code goes past an operation text that reaches its column on paper.
    const Pos cfop{C.cfop.linha, std::max(C.cfop.coluna, platform::print::ColumnAfter(C.natureza.coluna, natureza, e,
                                                                                        P.FonteTamanhoPadrao))};
    Texto(P, cfop, N.Texto("CODIGO_NATUREZA_OPERACAO"), e);
    Texto(P, C.nome, N.Texto("NOME_CLIENTE"), e);
    Texto(P, C.cnpj, KitImpressao::MascaraCPFCNPJ(N.Texto("CGC_CLIENTE"), N.Texto("TIPO_PESSOA")), e);
    Texto(P, C.emissao, N.Texto("DATA_EMISSAO"), e);
    Texto(P, C.endereco, N.Texto("ENDERECO_CLIENTE"), e);
    Texto(P, C.bairro, N.Texto("BAIRRO_CLIENTE"), e);
    Texto(P, C.cep, N.Texto("CEP_CLIENTE"), e);
    Texto(P, C.saida, N.Texto("DATA_SAIDA"), e);
    // The exit time is read from the server on every form.
    if (C.hora.linha)
        P.Imp(C.hora.linha, C.hora.coluna,
              platform::text::LeftStr(platform::text::TimeToStr(U_TALVO::DataHoraServidor()), 5));
    Texto(P, C.cidade, N.Texto("CIDADE_CLIENTE"), e);
    Texto(P, C.fone, N.Texto("FONE_CLIENTE"), e);
    Texto(P, C.uf, N.Texto("UF_CLIENTE"), e);
    Texto(P, C.inscricao,
          KitImpressao::InscricaoFormatada(N.Texto("INSCRICAO_ESTADUAL_CLIENTE"), N.Texto("TIPO_PESSOA"),
                                           N.Texto("UF_CLIENTE")),
          e);
}

// The asterisks of a form whose boxes the note leaves for its last form.
std::vector<Asterisco> Asteriscos(const Formulario& F)
{
    // Uses the totals and carrier positions of the form itself, so the fillers stay in their boxes
    // when a layout is changed.
    std::vector<Asterisco> a;
    for (int c : F.totais.colunas1) a.push_back({F.totais.linha1, c, "******"});
    for (int c : F.totais.colunas2) a.push_back({F.totais.linha2, c, "******"});
    const PosTransporte& T = F.transporte;
    const std::pair<Pos, const char*> caixas[] = {
        {T.razao, "****************"}, {T.endereco, "****************"}, {T.cidade, "****************"},
        {T.tipo_frete, "**"},          {T.placa, "********"},            {T.cgc, "********"},
        {T.uf, "***"},                 {T.volumes, "***"},               {T.inscricao, "*********"},
        {T.especie, "*****"},          {T.bruto, "*******"},             {T.liquido, "*******"}};
    for (const auto& [pos, texto] : caixas) a.push_back({pos.linha, pos.coluna, texto});
    return a;
}

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// The item lines of a note over the forms its counted rows fill.
void LinhasItens(Nota& N, const Formulario& F, const Continuacao& C)
{
    TRDprint& P = N.P;
    const StyleSet e = Condensado(F);
    const ColunasItem& c = F.item;
    // The first callback closes the form being left with the asterisks and the number, the second
    // prints the header of the next one. Both refer to this function's arguments, which outlive
    // the local object.
    QuebraContada quebra(
        P, C.limite, C.linha_inicio,
        [&] {
            for (const Asterisco& a : C.asteriscos) P.Imp(a.linha, a.coluna, a.texto);
            Numero(N, F, F.rodape);
        },
        [&] { ImprimeCabecalho(N, F); });
    quebra.MudaAlemDaContagem();
    const auto itens = AbreItens(N, U_ImpressaoNotaAvulsa::Itens::SemJuncao);
    int linhas = 0;
    // The rows are counted in a first pass because Conta must know their number before printing
    // begins; First then rewinds the query. Lines that long descriptions add are reported later
    // through LinhaAMais.
    for (; !itens->Eof(); itens->Next()) ++linhas;
    quebra.Conta(linhas, F.primeira_linha);
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        quebra.NaFolha();
        // The values use the line as it stands here. The description reads the current line anew
        // for each piece, as it may move on.
        const int l = quebra.Linha();
        // An item without a product code leaves the column blank; its other values still print.
        if (!itens->FieldByName("CODIGO_PRODUTO").IsNull())
            Texto(P, {l, c.codigo}, Direita("#####", valor("CODIGO_PRODUTO"), 5), e);
        Texto(P, {l, c.situacao}, itens->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), e);
        Texto(P, {l, c.unidade}, KitImpressao::Copy(itens->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3), e);
        Texto(P, {l, c.quantidade}, Direita("00#.###", valor("QUANTIDADE"), 7), e);
        Texto(P, {l, c.peso}, Direita(c.mascara_peso, valor("PESO"), 6), e);
        Texto(P, {l, c.unitario}, Direita("###,##0.00", valor("VALOR_UNITARIO"), 8), e);
        Texto(P, {l, c.total}, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10), e);
        Texto(P, {l, c.icms}, FormatFloat("#0", valor("ICMS")), e);
        // Added before the description is printed, so that a break between its pieces carries an
        // amount that includes this item.
        quebra.Soma(valor("VALOR_TOTAL"));
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(*itens), 40, 5);
        for (std::size_t i = 0; i < pedacos.size(); ++i) {
            // The first piece stays on the line of the values. For each later one the line is
            // counted and the break checked before it prints, which puts it on the new form if
            // there is one.
            if (i) {
                quebra.LinhaAMais();
                quebra.VerificaQuebraPagina();
            }
            Texto(P, {quebra.Linha(), c.descricao}, pedacos[i], e);
        }
        quebra.VerificaQuebraPagina();
    }
}

// The items come straight after the header because they may change forms; all that follows is
// placed at fixed lines and belongs to the last form.
void ImprimeNota(Nota& N, const Formulario& F, const Continuacao& C)
{
    ImprimeCabecalho(N, F);
    LinhasItens(N, F, C);
    int linha = F.linha_corpo;
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 90, 4))
        N.P.Imp(linha++, 7, p);
    Totais(N, F.totais, true, Frete::Sempre, Normal(F));
    Transporte(N, F.transporte, Normal(F));
    // The same counter is set anew, now to the additional data's first line; each piece of up to
    // 42 characters takes the next one.
    linha = F.adicionais.linha;
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 42, 4))
        Texto(N.P, {linha++, F.adicionais.coluna}, p, Condensado(F));
    // The earlier forms were numbered by the closing callback in LinhasItens, so this one numbers
    // the last.
    Numero(N, F, F.rodape);
}

// The one layout with the lorvanti flag, which brings the styles, the six-digit number and the
// code in front of the operation text. Its page is 96 columns wide against 166 for the other two.
const Formulario kLorvanti{
    96,
    false,
    true,
    {{3, 60}, {3, 86}, {}, {8, 2}, {}, {8, 30}, {11, 2}, {11, 62}, {11, 85}, {13, 2}, {13, 53}, {13, 73}, {13, 85},
     {15, 2}, {15, 38}, {15, 57}, {15, 62}, {14, 86}},
    19,
    14,
    {1, 7, 51, 55, 57, 65, 72, 83, 94, "#####.00"},
    34,
    {41, {8, 24, 50, 70, 82}, 43, {8, 24, 50, 70, 82}},
    {{46, 2}, {46, 56}, {46, 59}, {}, {46, 75}, {48, 2}, {48, 48}, {48, 71}, {48, 75}, {50, 10}, {50, 20}, {50, 67},
     {50, 84}, "###.000", 0, 18},
    {53, 1},
    {61, 86}};

const Formulario kLorvantiNorte{
    166,
    false,
    false,
    {{2, 61}, {2, 88}, {}, {7, 2}, {}, {7, 31}, {10, 2}, {10, 62}, {10, 86}, {12, 2}, {12, 53}, {12, 73}, {12, 86},
     {14, 2}, {14, 37}, {14, 57}, {14, 62}, {14, 86}},
    22,
    11,
    {1, 7, 51, 55, 57, 65, 72, 83, 94, "#####.00"},
    34,
    {40, {14, 30, 55, 70, 82}, 42, {14, 30, 55, 70, 82}},
    {{45, 4}, {45, 57}, {45, 59}, {}, {45, 75}, {47, 4}, {47, 48}, {47, 70}, {47, 75}, {49, 10}, {49, 20}, {49, 67},
     {49, 84}, "###.000", 0},
    {53, 2},
    {61, 86}};

// Prints the weight with one decimal where the others have two. Its last header position is empty,
// which leaves out the exit time.
const Formulario kTalbrisa{
    166,
    true,
    false,
    {{4, 60}, {4, 86}, {}, {9, 2}, {}, {9, 30}, {12, 2}, {12, 62}, {12, 86}, {14, 2}, {14, 52}, {14, 73}, {14, 86},
     {16, 2}, {16, 37}, {16, 56}, {16, 62}, {}},
    20,
    14,
    {1, 7, 50, 54, 56, 64, 72, 83, 94, "#####.0"},
    33,
    {42, {8, 24, 50, 70, 82}, 44, {8, 24, 50, 70, 82}},
    {{47, 4}, {47, 55}, {47, 59}, {}, {47, 75}, {49, 4}, {49, 48}, {49, 70}, {49, 75}, {51, 10}, {51, 20}, {51, 67},
     {51, 84}, "###.000", 0},
    {54, 1},
    {63, 86}};

void Imprime(Componente* Dono, TRDprint* P, const Formulario& F)
{
    // The first value is the line above the items, 18 for Lorvanti's first line of 19. LinhasItens
    // takes the limit, the starting line and the asterisks from this object.
    const Continuacao continuacao{F.primeira_linha - 1, F.linhas_formulario, 28, KitImpressao::kATransportar, "##,###,##0.00",
                                  10, KitImpressao::kDeTransporte, "###,###,##0.00", Asteriscos(F)};
    Definicao d;
    d.cabecalho.compacto = true;
    d.cabecalho.endereco_propriedade = F.talbrisa;
    d.pagina = {66, F.colunas, std::nullopt, S12cpp};
    d.dialogo = Definicao::Dialogo::Primeiro;
    d.pagina_antes_consulta = true;
    d.setup = false;
    d.numeracao = Numeracao::ProximoFormulario;
    // Follows the same flag as the shortening in Numero, so the two must stay in step.
    d.seis_digitos = F.lorvanti;
    d.marcacao.com_numero = true;
    // Both captures are references, and the continuation is local to this function, so it has to
    // exist until Executa returns.
    d.imprime = [&F, &continuacao](Nota& N) { ImprimeNota(N, F, continuacao); };
    Executa(Dono, *P, d);
}

}

void ImprimeNotaAvulsaLorvanti(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kLorvanti); }

void ImprimeNotaAvulsaLorvantiNorte(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kLorvantiNorte); }

void ImprimeNotaAvulsaTalbrisa(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kTalbrisa); }

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_lorvanti, U_NotaAvulsaLorvanti::ImprimeNotaAvulsaLorvanti)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_lorvantinorte, U_NotaAvulsaLorvanti::ImprimeNotaAvulsaLorvantiNorte)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_talbrisa, U_NotaAvulsaLorvanti::ImprimeNotaAvulsaTalbrisa)
