/*
 * Prints the Ulmira loose invoice with free functions instead of a form class: the entry function
 * fills a Definicao and hands it to Executa, with Imprime as the routine that lays out a note.
 * Imprime goes down the page from header and titles to body, totals, transport and additional
 * observations. ImprimeCorpo returns how many lines the body took, and that count is checked
 * against the limit before the totals are printed. Notes of the Zelmora company are first offered
 * to their own form.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Ulmira.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaAvulsaZelmora.h"

namespace U_Impressao_Nota_Avulsa_Ulmira {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

// The positions are matched by order, not by name, so the empty entries hold their places and must
// not be removed.
const PosCabecalho kCabecalho{{},       {7, 106},  {comp12},  {13, 12}, {},       {13, 58},
                              {17, 12}, {17, 110}, {17, 149}, {20, 12}, {20, 86}, {20, 120},
                              {19, 149}, {22, 12}, {22, 66},  {22, 97}, {22, 104}, {}};

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

void ImprimeTitulos(Nota& N)
{
    // One column for each of four titles; a fifth and later ones are not printed. The texts are
    // right-aligned to 20 characters, so number, due date and amount end in the same column.
    static constexpr int kColunas[] = {59, 85, 113, 139};
    const std::vector<Titulo> t = Titulos(N);
    for (std::size_t i = 0; i < t.size() && i < 4; ++i) {
        N.P.Imp(27, kColunas[i], U_TALVO::AlinhaDireita(t[i].numero, 20));
        N.P.Imp(29, kColunas[i], U_TALVO::AlinhaDireita(t[i].vencimento, 20));
        N.P.Imp(30, kColunas[i], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", t[i].valor), 20));
    }
}

// The items and observations from line 34; the body lines they took.
int ImprimeCorpo(Nota& N)
{
    int linha = 33, corpo = 0;
    const auto texto = [&](const std::string& Pedaco) {
        N.P.Imp(linha++, 20, Pedaco);
        ++corpo;
    };
    for (auto itens = AbreItens(N, Itens::UnidadePropria); !itens->Eof(); itens->Next()) {
        const platform::db::Query& I = *itens;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        ++linha;
        ++corpo;
        N.P.Imp(linha, 11, KitImpressao::AlinhaTextoDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        N.P.Imp(linha, 79, Direita("00#.###", valor("QUANTIDADE"), 7));
        N.P.Imp(linha, 91, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        N.P.Imp(linha, 99, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        N.P.Imp(linha, 109, Direita("#####.00", valor("PESO"), 6));
        N.P.Imp(linha, 124, Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10));
        N.P.Imp(linha, 145, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        N.P.Imp(linha, 157, FormatFloat("#0.0", valor("ICMS")));
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(I), 45, 4);
        for (std::size_t i = 0; i < pedacos.size(); ++i) {
            // The first piece shares the line of the item's columns; just the later ones open a
            // new line.
            if (i) {
                ++linha;
                ++corpo;
            }
            N.P.Imp(linha, 20, pedacos[i]);
        }
    }
    // The texts print first and step afterwards, the reverse of the items, so this step takes them
    // off the last item's line.
    ++linha;
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 133, 2)) texto(p);
    for (const std::string& observacao : TextosGrupoIcms(N))
        for (const std::string& p : Pedacos(observacao, 133, 3)) texto(p);
    return corpo;
}

void Imprime(Nota& N)
{
    Cabecalho(N, kCabecalho);
    ImprimeTitulos(N);
    // The check comes after the body has been sent to the printer, as its length is known only
    // then, and before the totals at their fixed lines.
    if (ImprimeCorpo(N) > kLimiteCorpo)
        ParaNoLimite();
    Totais(N, {60, {23, 52, 83, 111, 141}, 63, {23, 52, 83, 111, 141}}, true);
    Transporte(N, {{67, 12}, {67, 99}, {67, 104}, {comp12}, {67, 133}, {70, 12}, {70, 87}, {70, 127}, {70, 133},
                   {72, 15}, {72, 45}, {72, 120}, {72, 141}, "###.000", 0});
    int linha = 79;
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 70, 6))
        N.P.Imp(linha++, 12, p);
}

}

void ImprimeNotaAvulsaUlmira(Componente* Dono, TRDprint* Impressora)
{
    // Comes first because the company decides the form; the definition below is built once this
    // call has returned.
    RepassaPorEmpresa(Dono, Impressora, {{U_NotaAvulsaZelmora::kEmpresaZelmora, U_NotaAvulsaZelmora::ImprimeNotaAvulsaZelmora}});
    Definicao d;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.cabecalho.base_so_com_icms = true;
    d.cabecalho.sem_transportadora_em_branco = true;
    d.pagina = {100, 165, Oito, S20cpp};
    d.imprime = Imprime;
    Executa(Dono, *Impressora, d);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_ulmira, U_Impressao_Nota_Avulsa_Ulmira::ImprimeNotaAvulsaUlmira)
