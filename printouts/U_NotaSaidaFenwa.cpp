/*
 * Builds two page layouts and hands each to U_NotaSaidaFolhaUnica::Imprime, which walks the notes
 * and calls back into the layout. Base holds what both forms share; LayoutFenwa and LayoutUlmira
 * add their own lines, columns and two callbacks, one for the titles and one for the foot of the
 * page. Ulmira's foot also runs a query of its own for the driver.
 */
#include "printouts/U_NotaSaidaFenwa.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/print/TextPage.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaFolhaUnica.h"

#include <algorithm>

namespace U_NotaSaidaFenwa {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::Titulo;
using U_NotaSaidaFolhaUnica::Layout;

namespace {

// Four slots: the number, the due date and the value each right-aligned in 20 on its line.
void QuatroTitulos(Nota& N, const std::vector<Titulo>& T, const std::array<int, 3>& Linhas)
{
    // The loop stops at the shorter of the title list and the four slots: two titles fill columns
    // 59 and 85, and a fifth is not printed. The last slot, 20 wide from 139, ends at column 158
    // of the form's 165.
    constexpr std::array<int, 4> kColunas{59, 85, 113, 139};
    for (std::size_t i = 0; i < T.size() && i < kColunas.size(); ++i) {
        N.P.Imp(Linhas[0], kColunas[i], U_TALVO::AlinhaDireita(T[i].numero, 20));
        N.P.Imp(Linhas[1], kColunas[i], U_TALVO::AlinhaDireita(T[i].vencimento, 20));
        N.P.Imp(Linhas[2], kColunas[i], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", T[i].valor), 20));
    }
}

// What the two forms share: the item columns but code, unit, unit price and total, and the
// text rows, totals and slices.
Layout Base()
{
    // Layout gives its plain numbers and flags no defaults, so each form must still set what is
    // missing here: the item and totals lines, the product columns and the tax substitution flag.
    // antes_titulos stays empty on purpose of the fixed title lines, and the observation printers
    // keep Layout's defaults.
    Layout f;
    f.coluna_texto = 20;
    f.largura_texto = 40;
    f.coluna_valor = 145;
    f.omite_ponto = true;
    f.largura_observacao = 133;
    f.frase_frete = false;
    f.colunas_totais = {23, 52, 83, 111, 141};
    f.linhas = 100;
    f.colunas = 165;
    return f;
}

void RodapeFenwa(Nota& N)
{
    U_NotaSaidaBlocos::BlocoFiscal(N, {76, 12, 75, {98, 104, 117, 135, 152, 22}, {76, 81, 12, 21, 24}, 75, 97});
    // A SUFRAMA note gets no classifications, just as its item rows carry no ICMS rate.
    if (!U_NotaSaidaBlocos::Suframa(N))
        U_NotaSaidaBlocos::Classificacoes(N, 82, {97, 113, 129, 145}, 8);
}

Layout LayoutFenwa()
{
    Layout f = Base();
    f.cabecalho = {{}, {1, 127}, {11, 12}, {}, {11, 58}, {15, 12}, {15, 110}, {15, 149}, {18, 12}, {18, 86},
                   {18, 120}, {18, 149}, {20, 12}, {20, 66}, {20, 97}, {20, 104}, {}};
    // The ignored third argument is the line the titles start on; without antes_titulos it is 0,
    // so the lines are fixed here.
    f.titulos = [](Nota& N, const std::vector<Titulo>& T, int) { QuatroTitulos(N, T, {23, 24, 26}); };
    f.linha_itens = 31;
    // The values follow the field order of ColunasProduto: 45 is the width the description is cut
    // to, not a column, and the 0 leaves the classification column out.
    f.produto = {11, 20, 45, 79, 0, 91, 99, 109, 124, 145, 157, false};
    f.totais1 = 58;
    f.totais2 = 61;
    f.substituicao_tributaria = false;
    f.transporte = {{65, 12}, {65, 102}, {65, 107}, comp12, {65, 133}, {67, 12}, {67, 87}, {67, 127}, {67, 133},
                    {70, 15}, {70, 28}, {70, 59}, {70, 120}, {70, 141}, 0, {71, 43}};
    f.rodape = RodapeFenwa;
    return f;
}

// The driver of the note's manifest with his entity's tax number, masked by its kind.
void Motorista(Nota& N)
{
    Query q("Q_MotoristaRomaneio", "Data_Base");
    q.SQL().AddStrings({"SELECT F.NOME NOME_MOTORISTA, TALVO.SO_NUMERO(E.CPF_CNPJ) CPF_CNPJ, E.TIPO_ENTIDADE",
                        "  FROM TALVO_VEN.ROMANEIO R",
                        "  JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA",
                        "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE",
                        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"});
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(N.Numero("SEQUENCIAL_ROMANEIO"));
    q.Open();
    // Without a manifest or a driver the two boxes stay blank. The LEFT JOIN still lets through a
    // driver who has no entity.
    if (q.IsEmpty())
        return;
    N.P.Imp(67, 12, q.FieldByName("NOME_MOTORISTA").AsString());
    // Only type "J" takes the "J" mask; every other value falls back to "F".
    N.P.Imp(67, 133, KitImpressao::MascaraCPFCNPJ(q.FieldByName("CPF_CNPJ").AsString(),
                                                  q.FieldByName("TIPO_ENTIDADE").AsString() == "J" ? "J" : "F"));
}

void RodapeUlmira(Nota& N)
{
    Motorista(N);
    // The SUFRAMA text shares line 76 with the order line from column 10: it starts past it.
    const int suframa = std::max(12, platform::print::ColumnAfter(10, U_NotaSaidaBlocos::TextoPedido(N), {},
                                                                  N.P.FonteTamanhoPadrao) + 1);
    U_NotaSaidaBlocos::BlocoFiscal(N, {76, suframa, 0, {}, {79, 84, 12, 21, 24}});
}

Layout LayoutUlmira()
{
    Layout f = Base();
    f.cabecalho = {{}, {7, 106}, {13, 12}, {}, {13, 58}, {17, 12}, {17, 110}, {17, 149}, {19, 12}, {19, 86},
                   {19, 120}, {19, 149}, {22, 12}, {22, 66}, {22, 97}, {22, 104}, {}};
    f.titulos = [](Nota& N, const std::vector<Titulo>& T, int) { QuatroTitulos(N, T, {25, 27, 28}); };
    f.linha_itens = 33;
    f.produto = {10, 20, 45, 79, 0, 91, 98, 109, 115, 143, 156, false};
    f.totais1 = 60;
    f.totais2 = 63;
    f.substituicao_tributaria = true;
    // The carrier positions include neither 67,12 nor 67,133, because Motorista prints there. The
    // closing 76,10 is the start of the order line that RodapeUlmira measures, so the two must
    // change together.
    f.transporte = {{}, {67, 99}, {67, 104}, comp12, {}, {}, {}, {}, {},
                    {72, 15}, {72, 45}, {}, {72, 125}, {72, 145}, 0, {76, 10}};
    f.rodape = RodapeUlmira;
    return f;
}

}

void ImprimeNotaSaidaFenwa(void* VariavelFormulario)
{
    // Built once, on the first call. Imprime's callbacks hold the layout by reference, so it has
    // to outlive the run.
    static const Layout layout = LayoutFenwa();
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

void ImprimeNotaSaidaUlmira(void* VariavelFormulario)
{
    static const Layout layout = LayoutUlmira();
    U_NotaSaidaFolhaUnica::Imprime(VariavelFormulario, layout);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoNotaSaidaFenwa)
{
    U_NotaSaidaFenwa::ImprimeNotaSaidaFenwa(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_ulmira)
{
    U_NotaSaidaFenwa::ImprimeNotaSaidaUlmira(VariavelFormulario);
}
