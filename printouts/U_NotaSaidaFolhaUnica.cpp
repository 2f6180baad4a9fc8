/*
 * Prints each note on one page, from top to bottom, at the positions a Layout gives. Imprime sets
 * up the printer and passes ImprimeNota to the shared frame, which calls it for the notes.
 * ImprimeNota prints header, titles, item area, totals, carrier and foot in that order, and
 * AreaItens returns the line count that decides whether the note may go on. What differs between
 * forms lives in the Layout's values and callbacks, so a change here reaches every form that uses
 * it.
 */
#include "printouts/U_NotaSaidaFolhaUnica.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"

namespace U_NotaSaidaFolhaUnica {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;

// Only the value is padded: 1234.5 formats to 8 characters and gets two blanks in front, so that
// values line up on the right.
void LinhaTitulo(TRDprint& P, int Linha, const std::array<int, 3>& Colunas, const U_NotaSaidaBlocos::Titulo& T)
{
    P.Imp(Linha, Colunas[0], T.numero);
    P.Imp(Linha, Colunas[1], T.vencimento);
    P.Imp(Linha, Colunas[2], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", T.valor), 10));
}

namespace {

std::string Dinheiro10(double Valor) { return KitImpressao::RetRec(FormatFloat("###,###,##0.00", Valor), 10); }

void LinhaProduto(TRDprint& P, int l, const Layout& L, const Query& I, bool Suframa)
{
    const ColunasProduto& C = L.produto;
    const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
    // Formatted once because it can go into two columns, its own and the weight column.
    const std::string quantidade = KitImpressao::RetRec(FormatFloat("00#.###", campo("QUANTIDADE")), 7);
    P.Imp(l, C.codigo, KitImpressao::RetRec(FormatFloat("#######", campo("CODIGO_PRODUTO")), 7));
    P.Imp(l, C.descricao, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, C.largura_descricao));
    // A zero quantity leaves its column blank instead of showing zeros.
    if (campo("QUANTIDADE") != 0)
        P.Imp(l, C.quantidade, quantidade);
    if (C.classificacao)
        P.Imp(l, C.classificacao, KitImpressao::Copy(I.FieldByName("CODIGO_CLASSIFICACAO").AsString(), 1, 5));
    P.Imp(l, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, C.unidade, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    // Both conditions are needed: the form must ask for it and the item must have a billing unit.
    // Otherwise the column shows the net weight.
    const bool faturada = C.quantidade_faturada && !I.FieldByName("CODIGO_UNIDADE_MEDIDA_FATURAM").IsNull();
    P.Imp(l, C.peso, faturada ? quantidade : L.preenche_esquerda(FormatFloat("#####.00", campo("PESO_LIQUIDO")), 7));
    P.Imp(l, C.unitario, Dinheiro10(campo("VALOR_UNITARIO")));
    P.Imp(l, C.total, Dinheiro10(campo("TOTAL_ITEM")));
    if (!Suframa)
        P.Imp(l, C.icms, FormatFloat("#0.0", campo("ALIQUOTA_ICMS")));
}

// The item area: items, text rows, observation slices and the freight sentence; gives the
// lines it took.
int AreaItens(Nota& N, const Layout& L)
{
    TRDprint& P = N.P;
    const bool suframa = U_NotaSaidaBlocos::Suframa(N);
    Query& I = N.I.Q_Item_Nota;
    int linha = L.linha_itens;
    int itens = 0;
    // AbreItens is handed the SQL text of Q_Item_Nota_Frig, while the rows are read through
    // Q_Item_Nota.
    for (N.AbreItens(N.I.Q_Item_Nota_Frig.SQL().Text()); !I.Eof(); I.Next()) {
        // linha is where to print and itens is what counts against the limit. They part ways
        // later, as spacing moves linha alone.
        ++linha;
        ++itens;
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            LinhaProduto(P, linha, L, I, suframa);
        } else if (I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
            const std::string descricao = I.FieldByName("DESCRICAO").AsString();
            if (!(L.omite_ponto && descricao == "."))
                P.Imp(linha, L.coluna_texto, KitImpressao::Copy(descricao, 1, L.largura_texto));
            if (I.FieldByName("TOTAL_ITEM").AsFloat() > 0)
                P.Imp(linha, L.coluna_valor, Dinheiro10(I.FieldByName("TOTAL_ITEM").AsFloat()));
        } else {
            // The printer takes linha by reference and may move it, so the discount below goes on
            // the line where it left off. Its return value adds the further lines to the count.
            itens += L.observacao_corpo(P, linha, L.coluna_texto, I.FieldByName("OBSERVACAO_CORPO").AsString());
            if (I.FieldByName("DESCONTO_SUFRAMA").AsFloat() != 0)
                P.Imp(linha, L.coluna_valor,
                      L.preenche_esquerda(FormatFloat("###,###,##0.00", I.FieldByName("DESCONTO_SUFRAMA").AsFloat()), 10));
        }
    }
    // Spacing before the note's observations; it is not counted in itens.
    ++linha;
    Query& observacao = N.AbreObservacao();
    for (observacao.First(); !observacao.Eof(); observacao.Next())
        itens += L.observacao_nota(P, linha, L.coluna_texto, observacao.FieldByName("OBSERVACAO").AsString(),
                                   L.largura_observacao, 3);
    if (!L.frase_frete)
        return itens;
    // With 18 lines counted the gap still goes in; with 19 the sentence follows directly and, as
    // the twentieth, still passes the limit.
    if (itens < kLimiteItens - 1)
        ++linha;
    if (N.Numero("FRETE") > 0) {
        // On an area that already counts 20 this makes 21, and ImprimeNota then refuses the note.
        ++itens;
        P.Imp(linha, L.coluna_texto, U_NotaSaidaBlocos::kFreteCIF + FormatFloat("#,###,##0.00", N.Numero("FRETE")));
    }
    return itens;
}

void ImprimeNota(Nota& N, const Layout& L)
{
    N.P.OpcoesPreview.BotaoImprimir = N.P.OpcoesPreview.Preview ? Inativo : Ativo;
    U_NotaSaidaBlocos::Cabecalho(N, L.cabecalho);
    U_ImpressaoNotaSaida::AtualizaTitulo(N);
    // A form without antes_titulos passes 0, so its titles callback must know its own lines.
    const int linha = L.antes_titulos ? L.antes_titulos(N) : 0;
    L.titulos(N, U_NotaSaidaBlocos::Titulos(N), linha);
    // The count is known only once the area has printed. Twenty lines pass; at 21 the user gets
    // the message and EAbort leaves before totals, carrier and foot.
    if (AreaItens(N, L) > kLimiteItens) {
        platform::ui::MessageDlg(U_NotaSaidaBlocos::kItensDemais, platform::ui::MsgDlgType::Information,
                                 platform::ui::mbOK);
        throw platform::ui::EAbort();
    }
    N.AbreParametros();
    // One set of columns serves both rows of totals.
    N.CaixasTotais(L.totais1, L.colunas_totais, L.totais2, L.colunas_totais, L.substituicao_tributaria);
    U_NotaSaidaBlocos::Transporte(N, L.transporte);
    L.rodape(N);
}

}

// L is captured by reference in both callbacks, so the caller must keep it alive until Executa
// returns.
void Imprime(void* VariavelFormulario, const Layout& L)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupIgnorado;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.atualizacao = U_ImpressaoNotaSaida::Atualizacao::Categoria;
    v.so_primeira_impressao = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        [&L](TRDprint& P) {
            // The size comes from the form, the pitch is fixed: at 8 lines and 20 characters an
            // inch, 100 lines by 165 columns make 12.5 by 8.25 inches.
            P.TamanhoQteLinhas = L.linhas;
            P.TamanhoQteColunas = L.colunas;
            P.TamanhoQteLPP = Oito;
            P.FonteTamanhoPadrao = S20cpp;
            P.UsaGerenciadorImpr = true;
        },
        [&L](Nota& N) { ImprimeNota(N, L); });
}

}
