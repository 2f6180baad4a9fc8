/*
 * Prints a return over as many forms as its lines need, on positions supplied by the caller.
 * Imprime calls ImprimeNaPlanta first and then runs Formularios through Executa. Room is checked
 * before a row is printed and again for the further lines of an observation, and the printing
 * methods share the current line, the lines used on the form and the amount so far. The return's
 * own observations follow the last row, and the totals come after them.
 */
#include "printouts/U_NotaDevolucaoMircostaPaginada.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Continuo.h"

namespace U_NotaDevolucaoMircostaPaginada {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

constexpr const char* kEtiqueta = "/*PRG #7956*/";
constexpr int kLarguraObservacao = 141;

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return U_TALVO::AlinhaDireita(FormatFloat(Mascara, Valor), Largura);
}

// One return over as many forms as its rows need.
class Formularios {
public:
    Formularios(Devolucao& D, const Formulario& F)
        : D_(D), F_(F), observacoes_(platform::text::Trim(U_TALVO::JuntaLinhas(D.Texto("OBSERVACOES"))))
    {
    }

    void Imprime()
    {
        ImprimeCabecalhoDevolucao();
        const int tamanho = static_cast<int>(platform::text::Utf8Length(observacoes_));
        // Rounds up to whole lines: 282 characters take 2 lines, 283 take 3. VerificaQuebraPagina
        // needs this before the last row prints.
        linhas_observacao_ = (tamanho + kLarguraObservacao - 1) / kLarguraObservacao;
        const auto itens = AbreItens(D_);
        // Counts from 1 so that it can meet QTD_ITENS on the last row.
        for (int indice = 1; !itens->Eof(); itens->Next(), ++indice) {
            // The last row by its place in the result: the extra lines of an observation row
            // must not hide it, or the return's observations would run into the totals.
            ultima_ = indice == static_cast<int>(itens->FieldByName("QTD_ITENS").AsFloat());
            ++linha_;
            ++linhas_pagina_;
            VerificaQuebraPagina();
            Linha(*itens);
            if (ultima_)
                Observacoes();
        }
        U_ImpressaoNotaAvulsa::Nota n = D_.ComoNota();
        U_ImpressaoNotaAvulsa::Totais(n, F_.totais, false, U_ImpressaoNotaAvulsa::Frete::Sempre);
        U_ImpressaoNotaAvulsa::Transporte(n, F_.transporte);
        if (F_.numero_final.linha)
            D_.P.Imp(F_.numero_final.linha, F_.numero_final.coluna, D_.NumeroTexto());
        NotasDevolvidas(D_, F_.notas);
    }

private:
    void ImprimeCabecalhoDevolucao()
    {
        Cabecalho(D_, F_.cabecalho);
        D_.P.ImpF(F_.segundo_numero.linha, F_.segundo_numero.coluna, D_.NumeroTexto(), {expandido});
        // Only the line position starts again here; linhas_pagina_ is set by VerificaQuebraPagina,
        // which knows what the new form already holds.
        linha_ = F_.linha_itens;
    }

    void PreencheTotaisAsteriscos()
    {
        for (const Asterisco& a : F_.asteriscos) D_.P.Imp(a.linha, a.coluna, a.texto);
    }

    void VerificaQuebraPagina()
    {
        // linhas_pagina_ already includes the line about to be printed. The last row also needs
        // room for the observations after it: with a limit of 20 and 2 lines of observations, it
        // stays at count 18 (20 in all) but moves to a new form at 19.
        if (linhas_pagina_ <= F_.limite && !(ultima_ && linhas_pagina_ + linhas_observacao_ > F_.limite))
            return;
        TRDprint& P = D_.P;
        // The coming row is not yet in the sum, so this is the amount of the rows already printed.
        const std::string valor = FormatFloat("##,###,##0.00", platform::text::FromCents(transportado_));
        P.Imp(U_ImpressaoNotaAvulsa::LinhaSemAsteriscos(linha_, F_.asteriscos), 10, kATransportar + valor);
        PreencheTotaisAsteriscos();
        P.Novapagina();
        ImprimeCabecalhoDevolucao();
        ++linha_;
        P.Imp(linha_, 10, kDeTransporte + valor);
        // Two lines are taken: the amount brought over and the row about to be printed, for which
        // linha_ moves on below.
        linhas_pagina_ = 2;
        ++linha_;
    }

    void Linha(const Query& I)
    {
        TRDprint& P = D_.P;
        const ColunasItem& c = F_.item;
        const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            P.Imp(linha_, c.codigo, Direita("#######", valor("CODIGO_PRODUTO"), 7));
            P.Imp(linha_, c.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
            P.Imp(linha_, c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 8));
            P.Imp(linha_, c.classificacao, KitImpressao::Copy(texto("CLASSIFICACAO_FISCAL"), 1, 5));
            P.Imp(linha_, c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
            P.Imp(linha_, c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
            P.Imp(linha_, c.peso, Direita("#,###,###.000", valor("PESO"), 10));
            P.Imp(linha_, c.unitario, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 10));
            P.Imp(linha_, c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 10));
            P.Imp(linha_, c.aliquota, FormatFloat("#0.0", valor("ALIQUOTA_ICMS")));
            // Summed in whole cents, so the carried amount gathers no rounding error over many
            // rows. Text rows add nothing.
            transportado_ += platform::text::ToCents(valor("VALOR_TOTAL_PRODUTO"));
        } else if (I.FieldByName("OBSERVACAO").IsNull()) {
            P.Imp(linha_, c.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
            if (valor("VALOR_DESCONTO") > 0)
                P.Imp(linha_, 135, AlinhaTextoDireita(FormatFloat("#,0.00;0", valor("VALOR_DESCONTO")), 10));
        } else {
            linha_ = ImprimeTextoLinhasComQuebra(texto("OBSERVACAO"));
        }
    }

    int ImprimeTextoLinhasComQuebra(const std::string& Texto)
    {
        // The callback receives the line proposed for the text and returns the one to use. After a
        // break that is a line on the new form, so the text goes on below the amount brought over.
        return ImprimeTextoLinhas(D_.P, Texto, linha_, 8, [this](int Linha) {
            linha_ = Linha;
            ++linhas_pagina_;
            VerificaQuebraPagina();
            return linha_;
        });
    }

    // Makes no check for room: VerificaQuebraPagina has allowed for these lines before the last
    // row.
    void Observacoes()
    {
        std::string resto = observacoes_;
        while (!platform::text::Trim(resto).empty()) {
            ++linha_;
            D_.P.Imp(linha_, F_.coluna_observacao, KitImpressao::Copy(resto, 1, kLarguraObservacao));
            // size() counts bytes, never fewer than the characters left, so the copy reaches the
            // end of the text.
            resto = KitImpressao::Copy(resto, kLarguraObservacao + 1, static_cast<int>(resto.size()));
        }
    }

    Devolucao& D_;
    const Formulario& F_;
    const std::string observacoes_;
    int linha_ = 0, linhas_pagina_ = 0, linhas_observacao_ = 0;
    bool ultima_ = false;
    std::int64_t transportado_ = 0;  // cents
};

}

std::vector<Asterisco> Asteriscos(std::initializer_list<std::pair<int, std::initializer_list<int>>> Caixas,
                                  std::initializer_list<Asterisco> Outros)
{
    std::vector<Asterisco> a;
    for (const auto& [linha, colunas] : Caixas)
        for (int coluna : colunas) a.push_back({linha, coluna, "********"});
    a.insert(a.end(), Outros);
    return a;
}

void Imprime(Componente* Dono, TRDprint* Impressora, const Formulario& F)
{
    U_Impressao_Nota_Devolucao_Mircosta::ImprimeNaPlanta(
        U_Impressao_Nota_Devolucao_Mircosta_Continuo::EmpresaAtualComAdvertencia(Dono), Dono, Impressora);
    Layout l;
    l.consulta.etiqueta = kEtiqueta;
    l.consulta.itens_por_descricao = true;
    l.consulta.etiqueta_devolucao = true;
    l.consulta.etiqueta_sequencia = true;
    l.pagina = {88, 165, Oito, S20cpp};
    // F is held by reference, so the caller's form must last until Executa returns.
    l.imprime = [&F](Devolucao& D) { Formularios(D, F).Imprime(); };
    Executa(Dono, *Impressora, l);
}

}
