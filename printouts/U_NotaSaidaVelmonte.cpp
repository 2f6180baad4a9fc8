/*
 * Prints a note on the Velmonte form by writing text at fixed line and column positions. The
 * exported entry point builds a Variante and hands ImprimeNota to the shared Executa, which drives
 * the job and calls it with a Nota. ImprimeNota then writes header, titles, body, totals and
 * carrier block in that order. Only the body has a moving position: a Corpo carries its current
 * line and budget from the items through the observations to the freight line. The budget is
 * checked once the body is written, and a body that is too long ends the job before the totals.
 */
#include "printouts/U_NotaSaidaVelmonte.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"
#include "printouts/U_NotaSaidaBlocos.h"

namespace U_NotaSaidaVelmonte {

using namespace platform::print;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";
constexpr int kColunaObservacao = 11;
constexpr int kUltimaColunaTitulo = 146;

// The body being printed: its current line and its budget.
struct Corpo {
    Nota& N;
    int linha = 21;
    // Counts the lines of items, observations and freight. The blank spacing lines move linha but
    // are not counted here.
    int orcamento = 0;

    void Avanca()
    {
        ++linha;
        ++orcamento;
    }
};

std::string PreencheEsquerda(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

std::string Dinheiro(double Valor) { return FormatFloat(kDinheiro, Valor); }

// A fiscal observation in up to three slices of 143 characters, one line each.
void ImprimeObservacaoFaixas(Corpo& C, const std::string& Texto)
{
    // Corpo holds the last line used, while the shared routine is given the next free one, hence
    // the + 1 here and the - 1 below. With C.linha at 25 it is handed 26; if it leaves 28, C.linha
    // becomes 27.
    int linha = C.linha + 1;
    C.orcamento += U_NotaSaidaBlocos::ImprimeObservacaoFaixas(C.N.P, linha, kColunaObservacao, Texto, 143, 3);
    C.linha = linha - 1;
}

// A body observation split at its carriage returns, one piece a line.
void ImprimeObservacaoLinhas(Corpo& C, const std::string& Texto)
{
    C.orcamento += U_NotaSaidaBlocos::ImprimeObservacaoLinhas(C.N.P, C.linha, kColunaObservacao, Texto);
}

void Cabecalho(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(4, 96, "XX");
    P.ImpF(4, 128, N.NumeroFormulario(), expandido);
    P.ImpF(9, 1, KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), comp17);
    P.Imp(9, 52, N.NaturezaPontuada());
    P.Imp(12, 1, N.Texto("NOME_CLIENTE"));
    P.Imp(12, 96, N.CnpjDestinatario());
    N.ImprimeCampos({{12, 138, "DATA_EMISSAO"}, {14, 1, "ENDERECO_CLIENTE"}, {14, 83, "BAIRRO_CLIENTE"},
                     {14, 111, "CEP_CLIENTE"}, {14, 138, "DATA_SAIDA"}, {16, 1, "CIDADE_CLIENTE"},
                     {16, 68, "FONE_CLIENTE"}, {16, 90, "UF_CLIENTE"}});
    P.Imp(16, 96, N.InscricaoDestinatario());
}

// The note's titles side by side from line 18, as the title-only update numbered them.
void Titulos(Nota& N)
{
    int linha = 18;
    int coluna = 1;
    for (const U_NotaSaidaBlocos::Titulo& t : U_NotaSaidaBlocos::Titulos(N)) {
        const std::string titulo = t.numero + "  " + t.vencimento + "  " + Dinheiro(t.valor);
        if (coluna + static_cast<int>(titulo.size()) > kUltimaColunaTitulo) {
            ++linha;
            coluna = 1;
        }
        N.P.Imp(linha, coluna, titulo);
        coluna += static_cast<int>(titulo.size()) + 10;
    }
}

void LinhaItem(Corpo& C, bool Suframa_)
{
    TRDprint& P = C.N.P;
    platform::db::Query& I = C.N.I.Q_Item_Nota;
    const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
    const int l = C.linha;
    // The rows come in three kinds: a product row has a product code; a value line has neither
    // code nor body observation and prints its description with a total; the remaining rows print
    // their body observation.
    if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
        P.Imp(l, 1, PreencheEsquerda(FormatFloat("#####", campo("CODIGO_PRODUTO")), 5));
        P.Imp(l, 9, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
        P.Imp(l, 76, KitImpressao::Copy(I.FieldByName("CODIGO_CLASSIFICACAO").AsString(), 1, 5));
        P.Imp(l, 84, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P.Imp(l, 93, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P.Imp(l, 97, PreencheEsquerda(FormatFloat("#####.00", campo("PESO_LIQUIDO")), 7));
        P.Imp(l, 108, PreencheEsquerda(Dinheiro(campo("VALOR_UNITARIO")), 10));
        P.Imp(l, 127, PreencheEsquerda(Dinheiro(campo("TOTAL_ITEM")), 10));
        // A SUFRAMA note leaves the ICMS rate column blank.
        if (!Suframa_)
            P.Imp(l, 145, FormatFloat("#0.0", campo("ALIQUOTA_ICMS")));
    } else if (I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
        P.Imp(l, 9, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
        if (campo("TOTAL_ITEM") > 0)
            P.Imp(l, 135, PreencheEsquerda(Dinheiro(campo("TOTAL_ITEM")), 10));
    } else {
        if (campo("DESCONTO_SUFRAMA") != 0)
            P.Imp(l, 135, PreencheEsquerda(Dinheiro(campo("DESCONTO_SUFRAMA")), 10));
        ImprimeObservacaoLinhas(C, I.FieldByName("OBSERVACAO_CORPO").AsString());
    }
}

void CorpoDaNota(Corpo& C, const std::string& SqlItens)
{
    Nota& N = C.N;
    const bool suframa = U_NotaSaidaBlocos::Suframa(N);
    platform::db::Query& I = N.I.Q_Item_Nota;
    for (N.AbreItens(SqlItens); !I.Eof(); I.Next()) {
        C.Avanca();
        LinhaItem(C, suframa);
    }
    I.Last();
    ++C.linha;
    platform::db::Query& observacao = N.AbreObservacao();
    for (observacao.First(); !observacao.Eof(); observacao.Next())
        ImprimeObservacaoFaixas(C, observacao.FieldByName("observacao").AsString());
    if (C.orcamento < 12)
        ++C.linha;
    ++C.linha;
    if (N.Numero("FRETE") > 0) {
        N.P.Imp(C.linha, kColunaObservacao, kFreteCIF + FormatFloat("#,###,##0.00", N.Numero("FRETE")));
        ++C.orcamento;
    }
}

void Transporte(Nota& N)
{
    TRDprint& P = N.P;
    N.ImprimeCampos({{46, 2, "RAZAO_SOCIAL_TRANSPORTADORA"}, {46, 73, "TIPO_FRETE"}});
    P.ImpF(46, 79, N.Texto("PLACA_VEICULO"), comp12);
    N.ImprimeCampos({{46, 105, "CGC_TRANSPORTADORA"}, {48, 2, "ENDERECO_TRANSPORTADORA"},
                     {48, 70, "CIDADE_TRANSPORTADORA"}, {48, 97, "UF_TRANSPORTADORA"},
                     {48, 105, "INSCRICAO_ESTADUAL_TRANSP"}});
    if (N.Numero("QUANTIDADE_VOLUMES") != 0)
        P.Imp(50, 11, N.Texto("QUANTIDADE_VOLUMES"));
    N.ImprimeCampos({{50, 20, "ESPECIE_VOLUMES"}, {50, 51, "MARCA"}});
    P.Imp(50, 105, FormatFloat("###.00", N.Numero("PESO_BRUTO")));
    P.Imp(50, 138, FormatFloat("###.00", N.Numero("PESO_LIQUIDO")));
    P.Imp(51, 23, "Pedido No. - " + N.Texto("NUMERO_PEDIDO"));
}

void ImprimeNota(Nota& N)
{
    N.P.OpcoesPreview.BotaoImprimir = N.P.OpcoesPreview.Preview ? Inativo : Ativo;
    U_ImpressaoNotaSaida::AtualizaTitulo(N);
    Cabecalho(N);
    Titulos(N);
    Corpo corpo{N};
    // The text comes from Q_Item_Nota_Frig, but the rows are read through Q_Item_Nota, which
    // LinhaItem and CorpoDaNota use.
    CorpoDaNota(corpo, N.I.Q_Item_Nota_Frig.SQL().Text());
    // A budget of 13 still prints; 14 shows the message and aborts. The totals have fixed lines
    // from 41 on, so the body cannot push them down.
    if (corpo.orcamento > kOrcamentoLinhas) {
        platform::ui::MessageDlg(kItensDemais, platform::ui::MsgDlgType::Information, platform::ui::mbOK);
        throw platform::ui::EAbort();
    }
    N.AbreTotais();
    N.CaixasTotais(41, 43, {19, 50, 85, 115, 140});
    Transporte(N);
}

}

void ImprimeNotaSaidaVelmonte(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupIgnorado;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.atualizacao = U_ImpressaoNotaSaida::Atualizacao::Categoria;
    v.so_primeira_impressao = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        U_ImpressaoNotaSaida::Formulario160,
        ImprimeNota);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoNotaSaidaVelmonte)
{
    // The pointer is passed on untouched. The note button gives its exports the address of a
    // TF_Nota_Faturada pointer, not the form itself.
    U_NotaSaidaVelmonte::ImprimeNotaSaidaVelmonte(VariavelFormulario);
}
