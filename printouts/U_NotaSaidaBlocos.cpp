/*
 * Supplies the blocks that several outgoing-note forms print around their item rows, each at
 * positions the calling form passes in. Nota gives them the printer, the note's row, the print
 * queries and the window. BlocoFiscal picks between the SUFRAMA line and the ICMS summary with
 * guideline prices, while the other blocks stand alone. Titulos, ResumoICMS and PautaFiscal reopen
 * or walk queries held in N.I, so a form must not call them while it is itself looping over the
 * same query.
 */
#include "printouts/U_NotaSaidaBlocos.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"

#include <algorithm>
#include <cmath>

namespace U_NotaSaidaBlocos {

using platform::db::Query;
using platform::print::TRDprint;
using platform::text::FormatFloat;

// All the conditions must hold, and the null test on the expiry date comes before the comparison
// that reads it. An emission equal to the expiry still counts as valid.
bool Suframa(const Nota& N)
{
    const auto& Q = N.Q();
    return Q.FieldByName("VALIDA_SUFRAMA").AsFloat() != 0 && !Q.FieldByName("SUFRAMA").AsString().empty() &&
           !Q.FieldByName("DATA_VALIDADE_SUFRAMA").IsNull() &&
           Q.FieldByName("DATA_EMISSAO").AsDateTime() <= Q.FieldByName("DATA_VALIDADE_SUFRAMA").AsDateTime();
}

int ImprimeObservacaoLinhas(TRDprint& P, int& Linha, int Coluna, const std::string& Texto)
{
    const std::string limpo = U_TALVO::SubstituiTexto(U_TALVO::RemoveCaracteresEspeciais(Texto), "\n", "");
    int acrescidas = 0;
    std::size_t inicio = 0;
    for (std::size_t cr = limpo.find('\r'); cr != std::string::npos; cr = limpo.find('\r', inicio)) {
        P.Imp(Linha, Coluna, limpo.substr(inicio, cr - inicio));
        inicio = cr + 1;
        ++Linha;
        ++acrescidas;
    }
    // What follows the last carriage return, or the whole text when there is none.
    P.Imp(Linha, Coluna, limpo.substr(inicio));
    return acrescidas;
}

// Unlike ImprimeObservacaoLinhas, this leaves Linha below the last slice, ready for the next text.
int ImprimeObservacaoFaixas(TRDprint& P, int& Linha, int Coluna, const std::string& Texto, int Largura, int Fatias)
{
    const std::string junto = U_TALVO::JuntaLinhas(Texto);
    // The text is cut before it is sliced: 3 slices of 50 keep its first 150 characters.
    const std::string faixas = Fatias > 0 ? KitImpressao::Copy(junto, 1, Fatias * Largura) : junto;
    const int antes = Linha;
    Linha = KitImpressao::ImprimeFatias(P, Linha, Coluna, faixas, Largura, {});
    return Linha - antes;
}

// The rows are copied out, so the result stays valid after Q_Fatura is closed or reopened for
// another note. The order is the one the query gives.
std::vector<Titulo> Titulos(Nota& N)
{
    Query& fatura = N.I.Q_Fatura;
    fatura.Close();
    fatura.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    fatura.Open();
    std::vector<Titulo> titulos;
    for (fatura.First(); !fatura.Eof(); fatura.Next())
        titulos.push_back({fatura.FieldByName("numero_titulo").AsString(),
                           platform::text::DateToStr(fatura.FieldByName("data_vencimento").AsDateTime()),
                           fatura.FieldByName("valor").AsFloat()});
    fatura.Close();
    return titulos;
}

std::string Extenso(Nota& N)
{
    // the forms print the words in capitals; a negative total as its absolute value
    N.I.extenso = platform::text::UpperCase(platform::text::ValorPorExtenso(std::fabs(N.Numero("VALOR_TOTAL"))));
    // Code that reads N.I.extenso directly gets this note's words only after this call.
    return N.I.extenso;
}

// Linha is the line above the first row, because it is raised before each print. A result equal to
// the argument therefore means the note had no summary rows, which BlocoFiscal relies on.
int ResumoICMS(Nota& N, int Linha, const ColunasResumo& C, double Frete, double AliquotaFrete)
{
    TRDprint& P = N.P;
    Query& R = N.I.Q_Resumo;
    R.Close();
    R.ParamByName("Sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    R.Open();
    // With a freight of 100 at 12 percent, a row with base 1000 and tax 120 prints 900 and 108.
    const auto valor = [&](const char* campo, double menos) {
        return U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", R.FieldByName(campo).AsFloat() - menos), 12);
    };
    for (R.First(); !R.Eof(); R.Next()) {
        ++Linha;
        P.Imp(Linha, C.natureza, U_TALVO::AlinhaDireita(R.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString(), 7));
        P.Imp(Linha, C.base, valor("BASE_CALCULO", Frete));
        if (C.observacao)
            P.Imp(Linha, C.observacao,
                  U_TALVO::AlinhaEsquerda(R.FieldByName("OBSERVACAO").AsString(), C.largura_observacao));
        P.Imp(Linha, C.imposto, valor("IMPOSTO_DEBITADO", AliquotaFrete * Frete / 100));
        P.Imp(Linha, C.aliquota, FormatFloat("##0.00", R.FieldByName("ALIQUOTA").AsFloat()));
    }
    return Linha;
}

double PercentualBase(const Nota& N) { return N.F.Q_Parametros.FieldByName("PERCENTUAL_BASE").AsFloat(); }

namespace {

// With no configuration row the price table stays null and goes to the parameter as null, not as
// 0.
platform::text::Variant TabelaPauta()
{
    Query q("Q_TabelaPauta", "Data_Base");
    q.SQL().Add("SELECT C.TABELA_PAUTA FROM TALVO.CONFIG_TALVO C");
    q.Open();
    return q.IsEmpty() ? platform::text::Variant::Null() : q.FieldByName("TABELA_PAUTA").AsVariant();
}

}

void PautaFiscal(Nota& N, const Pauta& L)
{
    Query& verifica = N.I.Q_VerificaPauta;
    verifica.Close();
    // The price table is set once and kept through the loop, where only the product changes and
    // the query is reopened for each item.
    verifica.ParamByName("sequencial_tabela_preco").SetValue(TabelaPauta());
    Query& I = N.I.Q_Item_Nota;
    int linha = L.cabecalho;
    int codigo = L.codigo;
    int preco = L.preco;
    int entradas = 0;
    bool titulo = false;
    for (I.First(); !I.Eof(); I.Next()) {
        verifica.Close();
        verifica.ParamByName("sequencial_produto").SetValue(I.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
        verifica.Open();
        // Only a guideline price strictly above the price sold is listed; an equal one is skipped,
        // as is a product without a guideline price.
        if (verifica.IsEmpty() || verifica.FieldByName("PRECO").AsFloat() <= I.FieldByName("VALOR_UNITARIO").AsFloat())
            continue;
        // The line test matters only for a layout with no room under its header, since a full
        // column has already sent linha back to cabecalho.
        if (++entradas > L.maximo || linha >= L.ultima)
            continue;
        ++linha;
        // True on the first entry of a column. With coluna_titulo at 0 the column header is
        // repeated over every column, otherwise it prints once; the title above it prints once in
        // both cases. A note with no entries gets neither.
        if (linha - 1 == L.cabecalho && (!titulo || L.coluna_titulo == 0)) {
            if (!titulo)
                N.P.Imp(L.cabecalho - 1, L.coluna_titulo ? L.coluna_titulo : L.codigo, kPautaFiscal);
            titulo = true;
            N.P.Imp(L.cabecalho, L.coluna_titulo ? L.coluna_titulo : codigo, kCabecalhoPauta);
        }
        N.P.Imp(linha, codigo, U_TALVO::AlinhaDireita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        N.P.Imp(linha, preco, U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", verifica.FieldByName("PRECO").AsFloat()), 12));
        // The column is full: back to the header's line, with both columns moved right for the
        // next entry.
        if (linha + 1 > L.ultima) {
            linha = L.cabecalho;
            codigo += L.deslocamento;
            preco += L.deslocamento;
        }
    }
}

void RecusaItensDemais()
{
    platform::ui::MessageDlg(kItensDemais, platform::ui::MsgDlgType::Information, platform::ui::mbOK);
    throw platform::ui::EAbort();
}

std::string TextoPedido(const Nota& N) { return "Pedido No. - " + N.Texto("NUMERO_PEDIDO"); }

void BlocoFiscal(Nota& N, const PosicoesFiscais& F)
{
    if (Suframa(N)) {
        if (!N.Q().FieldByName("SUFRAMA").IsNull())
            N.P.Imp(F.linha_suframa, F.coluna_suframa, kSuframa + N.Texto("SUFRAMA"));
        return;
    }
    // An empty state marks a foreign recipient, who gets neither the summary nor the guideline
    // prices.
    if (N.Texto("UF_CLIENTE").empty())
        return;
    // ResumoICMS prints the summary as part of this condition, so the order of the tests matters.
    // Testing linha_cabecalho before it would drop the summary itself on forms without a heading.
    // The heading goes in afterwards because only then is it known that there were rows.
    if (F.linha_resumo && PercentualBase(N) == 0 && ResumoICMS(N, F.linha_resumo, F.resumo) > F.linha_resumo &&
        F.linha_cabecalho)
        N.P.Imp(F.linha_cabecalho, F.coluna_cabecalho, kCabecalhoResumo);
    PautaFiscal(N, F.pauta);
}

// Colunas must not be empty, as its size is a divisor. With three columns the fifth classification
// has i = 4 and lands on Linha + 1 in the second column.
void Classificacoes(Nota& N, int Linha, const std::vector<int>& Colunas, int Maximo, platform::print::StyleSet Estilo)
{
    Query q("Q_Classificacao", "Data_Base");
    q.SQL().AddStrings(
        {"SELECT DISTINCT CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO, CF.CODIGO_NCM CLASSIFICACAO_FISCAL",
         "  FROM TALVO_FIS.CLASSIFICACAO_FISCAL CF",
         "  JOIN TALVO_VEN.PRODUTO P ON P.ID_CLASSIFICACAO_FISCAL = CF.ID_CLASSIFICACAO_FISCAL",
         "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"});
    q.ParamByName("SEQ_NOTA").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    const int porLinha = static_cast<int>(Colunas.size());
    int i = 0;
    for (q.First(); !q.Eof() && (Maximo == 0 || i < Maximo); q.Next(), ++i)
        N.P.ImpF(Linha + i / porLinha, Colunas[static_cast<std::size_t>(i % porLinha)],
                 q.FieldByName("CODIGO_CLASSIFICACAO").AsString() + "-" + q.FieldByName("CLASSIFICACAO_FISCAL").AsString(),
                 Estilo);
}

namespace {

void Em(const Nota& N, Pos P, const std::string& Texto, platform::print::StyleSet Estilo = {})
{
    if (P.linha == 0)
        return;
    if (Estilo == platform::print::StyleSet{})
        N.P.Imp(P.linha, P.coluna, Texto);
    else
        N.P.ImpF(P.linha, P.coluna, Texto, Estilo);
}

}

void ImprimeTextos(const Nota& N, const std::vector<TextoNota>& Textos)
{
    for (const TextoNota& t : Textos) {
        const std::string texto = t.valor(N);
        if (!texto.empty())
            N.P.ImpF(t.linha, t.coluna, texto, t.estilo);
    }
}

void Cabecalho(const Nota& N, const PosicoesCabecalho& C)
{
    Em(N, C.xx, "XX");
    Em(N, C.numero, N.NumeroFormulario(), platform::print::expandido);
    const std::string natureza = KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40);
    Em(N, C.natureza, natureza, C.estilo_natureza);
    // On the description's line the code starts past its last character, where a long condensed
    // description reaches the code's column.
    Pos codigo = C.codigo_natureza;
    // The code moves only when the description would run into it: set for column 60, it stays
    // there if the description ends earlier and goes to 64 if that is the first free column.
    if (C.natureza.linha != 0 && codigo.linha == C.natureza.linha)
        codigo.coluna = std::max(codigo.coluna, platform::print::ColumnAfter(C.natureza.coluna, natureza,
                                                                             C.estilo_natureza, N.P.FonteTamanhoPadrao));
    Em(N, codigo, N.NaturezaPontuada());
    Em(N, C.nome, N.Texto("NOME_CLIENTE"));
    Em(N, C.cnpj, N.CnpjDestinatario());
    Em(N, C.emissao, N.Texto("DATA_EMISSAO"));
    Em(N, C.endereco, N.Texto("ENDERECO_CLIENTE"));
    Em(N, C.bairro, N.Texto("BAIRRO_CLIENTE"));
    Em(N, C.cep, N.Texto("CEP_CLIENTE"));
    Em(N, C.saida, N.Texto("DATA_SAIDA"));
    Em(N, C.cidade, N.Texto("CIDADE_CLIENTE"));
    Em(N, C.fone, N.Texto("FONE_CLIENTE"));
    Em(N, C.uf, N.Texto("UF_CLIENTE"));
    Em(N, C.inscricao, N.InscricaoDestinatario());
    Em(N, C.hora, N.Texto("HORA_SAIDA"));
}

void Transporte(const Nota& N, const PosicoesTransporte& T)
{
    const auto peso = [&](const char* campo) {
        const std::string t = FormatFloat("###.00", N.Numero(campo));
        return T.largura_peso ? U_TALVO::AlinhaDireita(t, T.largura_peso) : t;
    };
    Em(N, T.razao, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    Em(N, T.tipo_frete, N.Texto("TIPO_FRETE"));
    Em(N, T.placa, N.Texto("PLACA_VEICULO"), T.estilo_placa);
    Em(N, T.cgc, N.Texto("CGC_TRANSPORTADORA"));
    Em(N, T.endereco, N.Texto("ENDERECO_TRANSPORTADORA"));
    Em(N, T.cidade, N.Texto("CIDADE_TRANSPORTADORA"));
    Em(N, T.uf, N.Texto("UF_TRANSPORTADORA"));
    Em(N, T.inscricao, N.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    // A volume count of zero leaves the box blank, while the weights print whatever their value.
    if (N.Numero("QUANTIDADE_VOLUMES") != 0)
        Em(N, T.volumes, N.Texto("QUANTIDADE_VOLUMES"));
    Em(N, T.especie, N.Texto("ESPECIE_VOLUMES"));
    Em(N, T.marca, N.Texto("MARCA"));
    Em(N, T.bruto, peso("PESO_BRUTO"));
    Em(N, T.liquido, peso("PESO_LIQUIDO"));
    Em(N, T.pedido, TextoPedido(N));
}

std::string Motorista(const Nota& N)
{
    Query q("Q_Motorista", "Data_Base");
    q.SQL().AddStrings({"SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA",
                        "  FROM TALVO_VEN.ROMANEIO R, TALVO_RH.FUNCIONARIO F",
                        " WHERE F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA",
                        "   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"});
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(N.Numero("SEQUENCIAL_ROMANEIO"));
    q.Open();
    // No row comes back when the note has no manifest or the manifest's driver is not among the
    // employees.
    return q.IsEmpty() ? std::string() : q.FieldByName("NOME_MOTORISTA").AsString();
}

std::string LinhaProdutor(const Nota& N, bool Empresa9)
{
    // This reads the window's list, not the note query in N.Q(), so the line follows the row
    // focused there. The tests come first because the list may be closed or empty.
    const Query& grade = N.F.Q_Nota_Fiscal;
    if (!grade.Active() || grade.IsEmpty() || grade.FieldByName("SIF").IsNull())
        return {};
    const int empresa = static_cast<int>(grade.FieldByName("CODIGO_EMPRESA").AsFloat());
    const std::string produtor =
        KitImpressao::NomeProdutor(empresa, grade.FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), Empresa9);
    return U_TALVO::JuntaLinhas("MERCADORIA PRODUZIDA POR " + produtor + " SIF " + grade.FieldByName("SIF").AsString());
}

}
