/*
 * Prints a loose invoice on continuous forms whose layout comes entirely from a Formulario, so one
 * body of code serves differently arranged forms. Imprime fills a Definicao and hands it to
 * Executa together with a callback that prints one note. For each note the header, amount in words
 * and titles go out first, then the items and texts run through a Paginacao that supplies each
 * line, and totals, carrier and footer come last. Optional parts are switched off by a zero line
 * or column in the Formulario.
 */
#include "printouts/U_NotaAvulsaContinua.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_NotaAvulsaContinua {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return U_TALVO::AlinhaDireita(FormatFloat(Mascara, Valor), Largura);
}

// ImprimeNota calls this for the first form and Corpo hands it to Paginacao for the later ones, so
// whatever is added here repeats with the header, as the stub number does.
void ImprimeCabecalho(Nota& N, const Formulario& F)
{
    Cabecalho(N, F.cabecalho);
    N.P.ImpF(F.numero_canhoto.linha, F.numero_canhoto.coluna, N.NumeroTexto(), {comp12});
}

// Prints the value columns of one item on the given line. The description is left to Corpo, since
// it may need further lines.
void ValoresItem(Nota& N, const platform::db::Query& I, const ColunasItem& C, int Linha)
{
    TRDprint& P = N.P;
    const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    P.Imp(Linha, C.codigo, KitImpressao::AlinhaValorDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 8));
    P.Imp(Linha, C.quantidade, Direita(C.mascara_quantidade, valor("QUANTIDADE"), 8));
    P.Imp(Linha, C.classificacao, KitImpressao::Copy(I.FieldByName("Codigo_Classificacao").AsString(), 1, 5));
    P.Imp(Linha, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(Linha, C.unidade, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    if (C.peso)
        P.Imp(Linha, C.peso, Direita("#####.00", valor("PESO"), 10));
    const std::string unitario = Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10);
    // A price that fills its ten columns starts past a weight that ends on its first one.
    const int fimPeso = C.peso ? C.peso + 10 : 0;
    // With the weight at column 90 and the price at 99, the weight fills 90 to 99. A price of ten
    // characters then starts at 100, while a shorter one keeps 99 because its first character is a
    // blank.
    P.Imp(Linha, fimPeso > C.unitario && unitario.front() != ' ' ? fimPeso : C.unitario, unitario);
    P.Imp(Linha, C.total, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
    P.Imp(Linha, C.icms, FormatFloat("#0.0", valor("ICMS")));
    if (C.ipi)
        P.Imp(Linha, C.ipi, FormatFloat("#0.0", valor("IPI")));
}

// The items and body texts, over as many forms as they need.
void Corpo(Nota& N, const Formulario& F)
{
    TRDprint& P = N.P;
    // All the lines below come from this one object, so items, body texts and the freight clause
    // share the same count and can each go over to a further form.
    Paginacao pagina(N, F.continuacao, [&] { ImprimeCabecalho(N, F); });
    for (const auto itens = AbreItens(N, Itens::Padrao); !itens->Eof(); itens->Next()) {
        const int linha = pagina.ProximaLinha();
        ValoresItem(N, *itens, F.item, linha);
        // Added before the description goes out: if one of its later pieces moves to another form,
        // the amount carried there already includes this item.
        pagina.Soma(itens->FieldByName("VALOR_TOTAL").AsFloat());
        // The first piece shares the line of the values and each further one asks for a new line,
        // so a description in three pieces takes three lines in all.
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(*itens), 45, 0);
        for (std::size_t i = 0; i < pedacos.size(); ++i)
            P.Imp(i ? pagina.ProximaLinha() : linha, F.item.descricao, pedacos[i]);
    }
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 150, 0))
        P.Imp(pagina.ProximaLinha(), F.coluna_corpo, p);
    for (const std::string& texto : TextosGrupoIcms(N))
        for (const std::string& p : Pedacos(texto, 145, 0)) P.Imp(pagina.ProximaLinha(), F.coluna_grupo, p);
    const std::string clausula = ClausulaFrete(N);
    // The line is requested inside the test, so a form without the clause, or a note with an empty
    // one, uses up no line.
    if (F.coluna_frete && !clausula.empty())
        P.Imp(pagina.ProximaLinha(), F.coluna_frete, clausula);
}

void Classificacoes(Nota& N, const ListaClassificacoes& L)
{
    if (!L.linha)
        return;
    const std::vector<std::string> c = U_ImpressaoNotaAvulsa::Classificacoes(N);
    // A list with a line set must have at least one column, because the index is divided by this
    // count. With four columns the sixth entry (i = 5) goes to the second line, second column.
    const std::size_t por_linha = L.colunas.size();
    for (std::size_t i = 0; i < c.size(); ++i)
        N.P.Imp(L.linha + static_cast<int>(i / por_linha), L.colunas[i % por_linha], c[i]);
}

void Rodape(Nota& N, const Formulario& F)
{
    TRDprint& P = N.P;
    // The flag for every note is tested first, so such a form prints the producer line for company
    // 15 too. On the other forms company 15 gets an empty text and nothing is printed.
    const std::string produtor = F.produtor_sempre ? LinhaProdutor(N, false, true)
                                 : N.Empresa() != 15 ? LinhaProdutor(N, F.empresa9)
                                                     : std::string();
    if (!produtor.empty())
        P.Imp(F.produtor.linha, F.produtor.coluna, produtor);
    const std::string adicionais = U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS"));
    if (!N.Nulo("OBSERVACOES_ADICIONAIS")) {
        // Two lines of 70 characters are available below linha_dados: a text of 100 is split into
        // 70 and 30, and what lies beyond 140 is not printed.
        P.Imp(F.linha_dados + 1, 3, KitImpressao::Copy(adicionais, 1, 70));
        if (platform::text::Utf8Length(adicionais) > 70)
            P.Imp(F.linha_dados + 2, 3, KitImpressao::Copy(adicionais, 71, 70));
    }
    if (F.linha_resumo)
        ResumoIcms(N, F.linha_resumo, F.resumo);
    Classificacoes(N, F.classificacoes);
    // The limit of 60 includes the nine characters of the label, which leaves 51 for the name.
    P.Imp(F.canhoto_cliente.linha, F.canhoto_cliente.coluna,
          KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 60));
    P.Imp(F.canhoto_valor.linha, F.canhoto_valor.coluna, "Valor Total: " + N.Dinheiro("VALOR_TOTAL"));
    if (F.numero_repetido.linha)
        P.Imp(F.numero_repetido.linha, F.numero_repetido.coluna, N.NumeroTexto());
}

// The order decides which form a part lands on. What precedes Corpo stands on the first form;
// totals, carrier and footer follow it and so stand on the form where the items and texts ended.
void ImprimeNota(Nota& N, const Formulario& F)
{
    ImprimeCabecalho(N, F);
    if (F.linha_extenso) {
        const std::vector<std::string> p = Pedacos(Extenso(N), 80, 0);
        for (std::size_t i = 0; i < p.size(); ++i)
            N.P.Imp(F.linha_extenso + static_cast<int>(i), 17, U_TALVO::RemoveCaracteresEspeciais(p[i]));
    }
    const std::vector<Titulo> titulos = Titulos(N);
    // Titles beyond the form's maximum are left out, the first ones in the list being kept.
    for (int i = 0; i < static_cast<int>(titulos.size()) && i < F.maximo_titulos; ++i) {
        const int linha = F.linha_titulos + i;
        N.P.Imp(linha, F.colunas_titulos[0], titulos[i].numero);
        N.P.Imp(linha, F.colunas_titulos[1], titulos[i].vencimento);
        N.P.Imp(linha, F.colunas_titulos[2], Direita("###,###,##0.00", titulos[i].valor, 10));
    }
    Corpo(N, F);
    Totais(N, F.totais);
    Transporte(N, F.transporte);
    Rodape(N, F);
}

}

void Imprime(Componente* Dono, TRDprint* P, const Formulario& F)
{
    Definicao d;
    d.cabecalho.etiqueta = kEtiqueta;
    d.cabecalho.valor_icms_st = true;
    d.pagina = {88, 165, Oito, S20cpp, true};
    d.marcacao = {" BEGIN /*PRG#7962*/ ", " UPDATE /*PRG#7962*/ TALVO_MAT.NOTA_SAIDA  ",
                  " UPDATE /*PRG#7962*/ TALVO_MAT.NOTA_SAIDA_SEQUENCIA ", false};
    // The callback holds the form by reference, so F has to stay alive until Executa has printed
    // the last note.
    d.imprime = [&F](Nota& N) { ImprimeNota(N, F); };
    Executa(Dono, *P, d);
}

}
