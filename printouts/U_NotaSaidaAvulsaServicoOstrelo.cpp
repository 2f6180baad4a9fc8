#include "printouts/U_NotaSaidaAvulsaServicoOstrelo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <stdexcept>

namespace U_NotaSaidaAvulsaServicoOstrelo {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// A null owner, a missing component and one that is no Query all end in the same exception, which
// carries the dataset's name. The result still belongs to the owner, which must outlive its use.
Query& DatasetDoDono(platform::component::Component* Dono, const char* Nome)
{
    auto* q = Dono ? dynamic_cast<Query*>(Dono->FindComponent(Nome)) : nullptr;
    if (!q)
        throw std::runtime_error(std::string(kSemDataset) + Nome);
    return *q;
}

std::string Dinheiro(double Valor, int Largura)
{
    return U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", Valor), Largura);
}

// One print run. The constructor looks the datasets up before Executa opens the printer, so a
// missing one throws with no print job started.
class Impressao {
public:
    Impressao(platform::component::Component* Dono, TRDprint& P)
        : P_(P), notas_(DatasetDoDono(Dono, kDatasetNotas)), itens_(DatasetDoDono(Dono, kDatasetItens)),
          impostos_(DatasetDoDono(Dono, kDatasetImpostos))
    {
    }

    void Executa()
    {
        P_.TamanhoQteLinhas = 64;
        // The widest row ends with an amount at column 150 aligned to 10 characters, so columns
        // 150 to 159 must fit in these 165.
        P_.TamanhoQteColunas = 165;
        P_.TamanhoQteLPP = Oito;
        P_.FonteTamanhoPadrao = S20cpp;
        P_.UsaGerenciadorImpr = true;
        P_.Abrir();
        P_.Setup();
        // Closing first makes Open run the query again, whatever state the owner left it in.
        notas_.Close();
        notas_.Open();
        notas_.First();
        while (!notas_.Eof()) {
            // The mark has to come before anything of the note is printed: the catch below
            // discards everything after it.
            P_.MarcaNota();
            try {
                ImprimeNota();
            } catch (...) {
                // The note that failed leaves no half form behind; the notes before it print.
                P_.DescartaDesdeMarca();
                P_.Fechar();
                notas_.Close();
                throw;
            }
            notas_.Next();
            // The page is fed only when another note follows, so the run does not end on an empty
            // form.
            if (!notas_.Eof())
                P_.Novapagina();
        }
        notas_.Close();
        P_.Fechar();
    }

private:
    std::string Nota(const char* Campo) const { return notas_.FieldByName(Campo).AsString(); }

    // Prints the header once the items pass line 45, on a new page after the note's first one.
    void ImprimeCabecalhoServico()
    {
        if (linha_ <= kUltimaLinhaItens)
            return;
        // The note's first header goes on the page Executa has already supplied; only the later
        // ones feed a page themselves.
        if (!notas_.Eof() && cabecalho_impresso_)
            P_.Novapagina();
        P_.Imp(13, 2, U_TALVO::AlinhaEsquerda(Nota("DESCRICAO_NATUREZA_OPERACAO"), 30));
        P_.Imp(13, 42, Nota("CODIGO_NATUREZA_OPERACAO"));
        if (!notas_.FieldByName("DATA_EMISSAO").IsNull())
            P_.Imp(13, 60, platform::text::FormatDateTime("dd/mm/yyyy", notas_.FieldByName("DATA_EMISSAO").AsDateTime()));
        P_.ImpF(13, 140, Nota("NOTA_SAIDA"), {comp17});
        P_.Imp(16, 13, Nota("NOME_CLIENTE"));
        P_.Imp(17, 13, Nota("ENDERECO_CLIENTE"));
        P_.Imp(17, 100, Nota("CIDADE_CLIENTE"));
        P_.Imp(17, 150, Nota("UF_CLIENTE"));
        P_.Imp(18, 13, KitImpressao::MascaraCPFCNPJ(Nota("CNPJ_CLIENTE"), Nota("tipo_pessoa")));
        P_.Imp(18, 75, Nota("INSCRICAO_ESTADUAL_CLIENTE"));
        linha_ = 22;
    }

    // A text at column 2: each piece up to a carriage return on its own line.
    void ImprimeObservacaoLinhasServico(const std::string& Texto)
    {
        const std::string t = U_TALVO::RemoveCaracteresEspeciais(Texto);
        if (t.find('\r') == std::string::npos) {
            P_.Imp(linha_, 2, t);
            return;
        }
        const std::vector<std::string> pedacos =
            platform::text::Split(platform::text::StringReplace(t, "\n", "", platform::text::rfReplaceAll), "\r");
        for (std::size_t i = 0; i < pedacos.size(); ++i) {
            P_.Imp(linha_, 2, pedacos[i]);
            if (i + 1 < pedacos.size())
                ++linha_;
        }
    }

    void Itens()
    {
        // The new parameter takes effect with the next Open, so the dataset is closed before it is
        // set.
        itens_.Close();
        itens_.ParamByName("sequencial_nota_saida").SetAsFloat(notas_.FieldByName("sequencial_nota_saida").AsFloat());
        itens_.Open();
        linha_ = 22;
        for (itens_.First(); !itens_.Eof(); itens_.Next()) {
            const std::string descricao = U_TALVO::JuntaLinhas(
                U_TALVO::RemoveCaracteresEspeciais(itens_.FieldByName("DESCRICAO").AsString()));
            const double quantidade = itens_.FieldByName("QUANTIDADE").AsFloat();
            P_.Imp(linha_, 1, U_TALVO::AlinhaDireita(itens_.FieldByName("CODIGO_PRODUTO").AsString(), 7));
            // A quantity of zero leaves its column blank instead of printing a zero.
            if (quantidade != 0)
                P_.Imp(linha_, 20, U_TALVO::AlinhaDireita(FormatFloat("00#.###", quantidade), 7));
            P_.Imp(linha_, 31, U_TALVO::AlinhaEsquerda(KitImpressao::Copy(descricao, 1, 84), 84));
            // Further slices start at characters 85, 169 and 253, so a description takes at most
            // four lines, or 336 characters. One of 200 characters prints 1-84, 85-168 and
            // 169-200.
            for (int inicio = 85; inicio <= 253 && platform::text::Utf8Length(descricao) >= inicio; inicio += 84) {
                ++linha_;
                ImprimeCabecalhoServico();
                P_.Imp(linha_, 31, KitImpressao::Copy(descricao, inicio, 84));
            }
            // By now linha_ is on the last description line, so the amounts stand there while the
            // code and quantity stand on the first.
            P_.Imp(linha_, 124, Dinheiro(itens_.FieldByName("VALOR_UNITARIO").AsFloat(), 10));
            P_.Imp(linha_, 150, Dinheiro(itens_.FieldByName("VALOR_TOTAL").AsFloat(), 10));
            ++linha_;
            ImprimeCabecalhoServico();
        }
        itens_.Close();
    }

    void Impostos()
    {
        impostos_.Close();
        impostos_.ParamByName("sequencial_nota_saida").SetAsFloat(notas_.FieldByName("sequencial_nota_saida").AsFloat());
        impostos_.Open();
        impostos_.First();
        // A note without its ISS row prints zeros.
        const auto valor = [&](const char* Campo) {
            // Only the first tax row is read, and Eof right after First means there is none.
            return impostos_.Eof() ? 0.0 : impostos_.FieldByName(Campo).AsFloat();
        };
        P_.Imp(linha_, 30, Dinheiro(valor("BASE_CALCULO"), 7));
        P_.Imp(linha_, 48, U_TALVO::AlinhaDireita(FormatFloat("00#.###", valor("ALIQUOTA")), 7));
        P_.Imp(linha_, 79, Dinheiro(valor("IMPOSTO_DEBITADO"), 10));
        impostos_.Close();
    }

    void Marca()
    {
        // The fiscal note is reached through the id held in nota_saida, as the dataset supplies
        // only the sequential number.
        Query q("Q_MarcaNotaFiscal", "Data_Base");
        q.SQL().AddStrings({" UPDATE talvo_nfe.nota_fiscal t", "    SET t.situacao = 'A' ",
                            "  WHERE t.id_nota_fiscal in (  SELECT s.id_nota_fiscal ",
                            "                                 FROM talvo_mat.nota_saida s  ",
                            "                                WHERE s.sequencial_nota_saida = :sequencial_nota_saida ) "});
        q.ParamByName("sequencial_nota_saida").SetAsFloat(notas_.FieldByName("sequencial_nota_saida").AsFloat());
        q.ExecSQL();
    }

    void ImprimeNota()
    {
        cabecalho_impresso_ = false;
        linha_ = 55;
        ImprimeCabecalhoServico();
        cabecalho_impresso_ = true;
        Itens();
        if (linha_ < 47)
            linha_ = 47;
        if (!notas_.FieldByName("OBSERVACOES_CORPO").IsNull()) {
            const std::string observacao = Nota("OBSERVACOES_CORPO");
            bool primeira = true;
            for (int inicio = 1; inicio <= 281; inicio += 140) {
                const std::string fatia = KitImpressao::Copy(observacao, inicio, 140);
                if (fatia.empty())
                    continue;
                // A further slice starts below the last line of the one before, not over it.
                if (!primeira)
                    ++linha_;
                ImprimeObservacaoLinhasServico(fatia);
                primeira = false;
            }
        }
        // Tax and total share one line: 54, or the observation's last line when that lies further
        // down.
        if (linha_ < 54)
            linha_ = 54;
        Impostos();
        P_.Imp(linha_, 150, Dinheiro(notas_.FieldByName("VALOR_TOTAL").AsFloat(), 10));
        // The status changes last, so a note whose printing throws does not reach the UPDATE.
        Marca();
    }

    TRDprint& P_;
    Query& notas_;
    Query& itens_;
    Query& impostos_;
    // The line the next row goes on; a value above 45 makes ImprimeCabecalhoServico print a
    // header.
    int linha_ = 0;
    bool cabecalho_impresso_ = false;
};

}

void ImprimeNotaSaidaAvulsaServicoOstrelo(platform::component::Component* Dono, TRDprint* Impressora)
{
    // Impressora is dereferenced here and must not be null.
    Impressao(Dono, *Impressora).Executa();
}

}

EXPORTACAO_IMPRESSAO(DonoImpressora, ex_impressao_nota_saida_avulsa_servico_Ostrelo)
{
    U_NotaSaidaAvulsaServicoOstrelo::ImprimeNotaSaidaAvulsaServicoOstrelo(Dono, Impressora);
}
