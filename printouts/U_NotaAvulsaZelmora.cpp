/*
 * Prints a loose invoice with separate areas for products and services, going on to further pages
 * when they do not fit. Pagina opens both queries, PreConta walks them to count what is to come,
 * and AlternaAreas then works the two areas through the callbacks set up in Itens. Product and
 * service printing share item_, servico_, the running sums and pendente_; MudaPagina resets the
 * lines while the sums go on to the next page. Texts, service tax, totals and carrier follow once
 * both areas are done, on the last page.
 */
#include "printouts/U_NotaAvulsaZelmora.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>
#include <cmath>

namespace U_NotaAvulsaZelmora {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Utf8Length;

namespace {

const PosCabecalho kCabecalho{{7, 102},  {5, 100}, {expandido}, {12, 12}, {},       {12, 58},
                              {15, 12},  {15, 110}, {15, 144},  {17, 12}, {17, 86}, {17, 120},
                              {17, 144}, {19, 12}, {19, 80},   {19, 97}, {19, 104}, {}};

constexpr int kColunaHora = 114;

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

std::string SqlServicos()
{
    Query q;
    // Unit '0' comes back with quantity and unit price zero. CODIGO_NATUREZA_OPERACAO shows a
    // decimal only if it has one: 5101 uses the mask 9999 and 5101.2 the mask 9999.9.
    q.SQL().AddStrings({"SELECT TO_CHAR(NS.SEQUENCIAL_ITEM_NOTA_SERVICO) SEQUENCIAL_ITEM_NOTA_SERVICO, NS.CODIGO_PRODUTO, ",
                        "NS.DESCRICAO, DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, ",
                        "DECODE(TRUNC(NS.CODIGO_NATUREZA_OPERACAO - TRUNC(NS.CODIGO_NATUREZA_OPERACAO),1),0,"
                        "TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999')",
                        ",TO_CHAR(NS.CODIGO_NATUREZA_OPERACAO,'9999.9')) CODIGO_NATUREZA_OPERACAO, NS.PESO, ",
                        "(CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, 0 Codigo_Classificacao, '' Classificacao_Fiscal ",
                        "FROM TALVO_MAT.ITEM_NOTA_SERVICO NS ", "WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
                        "AND NS.TIPO = 'S' ", "ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO"});
    return q.SQL().Text();
}

// Division rounded up: 45 characters give 89 / 45 = 1 and 46 give 90 / 45 = 2.
int Pedacos45(const std::string& Descricao) { return (Utf8Length(Descricao) + 44) / 45; }

// One note over its pages: the products from line 30, the services from line 52.
class Pagina {
public:
    // The TIPO filters keep the two queries apart, P for products and S for services. A name
    // before :: is looked up only among types and namespaces, so the member function Itens does
    // not hide the outer Itens here.
    explicit Pagina(Nota& N)
        : N_(N), produtos_(AbreItens(N, Itens::UnidadePropria, "AND NS.TIPO = 'P' ")),
          servicos_(AbreConsulta(N, SqlServicos()))
    {
    }

    void Imprime()
    {
        // This runs first because its counts steer the printing in Itens, and tem_servicos_
        // decides which boxes get asterisks at a page change.
        PreConta();
        Cabecalho(N_, kCabecalho);
        Titulos();
        Itens();
        Textos();
        if (tem_servicos_)
            CaixaIss();
        Totais(N_, {66, {23, 52, 83, 111, 141}, 68, {23, 52, 83, 111, 141}}, true);
        Transporte(N_, {{71, 12}, {71, 93}, {71, 98}, {}, {71, 130}, {73, 12}, {73, 87}, {73, 114}, {73, 133},
                        {75, 15}, {75, 30}, {75, 116}, {75, 141}, "###.000", 0});
        int linha = 78;
        for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_ADICIONAIS")), 70, 6))
            N_.P.Imp(linha++, 12, p);
        ResumoIcms(N_, 78, {93, 97, 111, 129, 146, {78, 92}});
        const std::vector<std::string> c = Classificacoes(N_);
        static constexpr int kColunas[] = {91, 107, 123, 139};
        for (std::size_t i = 0; i < c.size() && i < 8; ++i) N_.P.Imp(85 + static_cast<int>(i / 4), kColunas[i % 4], c[i]);
    }

private:
    // The lines the products will take, and the services still to print.
    void PreConta()
    {
        for (; !produtos_->Eof(); produtos_->Next()) {
            const int tamanho = Utf8Length(produtos_->FieldByName("DESCRICAO").AsString());
            // A product adds 1 and, over 45 characters, also its pieces up to four: 100 characters
            // add 1 + 3 = 4. Produto later takes one off for each product.
            orcamento_ += 1 + (tamanho > 45 ? std::min(4, Pedacos45(produtos_->FieldByName("DESCRICAO").AsString())) : 0);
        }
        for (; !servicos_->Eof(); servicos_->Next()) {
            tem_servicos_ = true;
            ++restantes_;
            const std::string descricao = servicos_->FieldByName("DESCRICAO").AsString();
            if (Utf8Length(descricao) > 45)
                orcamento_ += Pedacos45(descricao);
        }
        // Both queries stand at their end after counting and have to be rewound for printing.
        produtos_->First();
        servicos_->First();
    }

    void Titulos()
    {
        // The qualifier reaches the shared function, which this member would otherwise hide. Only
        // the first four titles have columns on the form.
        const std::vector<Titulo> t = U_ImpressaoNotaAvulsa::Titulos(N_);
        static constexpr int kColunas[] = {59, 85, 113, 139};
        for (std::size_t i = 0; i < t.size() && i < 4; ++i) {
            N_.P.Imp(26, kColunas[i], U_TALVO::AlinhaDireita(t[i].numero, 20));
            N_.P.Imp(28, kColunas[i], U_TALVO::AlinhaDireita(t[i].vencimento, 20));
            N_.P.Imp(29, kColunas[i], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", t[i].valor), 20));
        }
    }

    void LinhaProduto()
    {
        const Query& I = *produtos_;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        TRDprint& P = N_.P;
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull())
            P.Imp(item_, 7, Direita("#####", valor("CODIGO_PRODUTO"), 7));
        P.Imp(item_, 64, Direita("00#.###", valor("QUANTIDADE"), 7));
        P.Imp(item_, 73, KitImpressao::Copy(I.FieldByName("Codigo_Classificacao").AsString(), 1, 4));
        P.Imp(item_, 78, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P.Imp(item_, 84, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P.Imp(item_, 91, Direita("#####.00", valor("PESO"), 6));
        P.Imp(item_, 104, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 9));
        P.Imp(item_, 125, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        P.Imp(item_, 139, FormatFloat("#0", valor("ICMS")));
        P.Imp(item_, 144, FormatFloat("#0.0", valor("IPI")));
    }

    void Produto()
    {
        // The sum comes first, so a page change inside the description carries this product's
        // value over.
        soma_produtos_ += platform::text::ToCents(produtos_->FieldByName("VALOR_TOTAL").AsFloat());
        LinhaProduto();
        ++produtos_pagina_;
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(*produtos_), 45, 4);
        for (std::size_t i = 0; i < pedacos.size(); ++i) {
            if (i) {
                ++item_;
                ++produtos_pagina_;
                // Each further piece may fill the area; the call then prints services and changes
                // the page, and item_ is already on the new page when this piece prints.
                ImprimeServicosQuebraPagina();
            }
            N_.P.Imp(item_, 16, pedacos[i]);
        }
        // Next waits for the whole description: with the query at its end, the call above would no
        // longer hold the services back and would print them in the middle of the last product.
        produtos_->Next();
        ++item_;
        --orcamento_;
    }

    // The last product waits while many services remain, unless the services could not move on.
    void Itens()
    {
        item_ = 30;
        servico_ = 52;
        // With three products and no long descriptions orcamento_ starts at 3 and is 1 before the
        // third, which then prints under this condition only if restantes_ is 12 or less.
        AlternaAreas({[this] { return !produtos_->Eof(); }, [this] { return !servicos_->Eof(); },
                      [this] { return orcamento_ > 1 || (orcamento_ == 1 && restantes_ <= 12); }, [this] { Produto(); },
                      [this] { return ImprimeServicosQuebraPagina(); }});
    }

    // A pass of the services area, then the change of page when anything is left; true when it
    // printed or changed the page.
    bool ImprimeServicosQuebraPagina()
    {
        // The services wait until the products are finished or have filled kProdutosPagina lines.
        // False tells the caller that nothing moved.
        if (!produtos_->Eof() && produtos_pagina_ < kProdutosPagina)
            return false;
        bool avancou = false;
        int bloco = 0;
        while (!servicos_->Eof() && bloco < kServicosBloco) {
            // The last service is kept for a later page while products remain.
            if (!produtos_->Eof() && restantes_ == 1)
                break;
            ++bloco;
            avancou = true;
            // An empty pendente_ means a new row. A text of 200 characters prints 80 and 80 in one
            // pass and 40 in the next, where NovoServico is skipped and the row's value is not
            // added twice.
            if (pendente_.empty())
                NovoServico();
            N_.P.Imp(servico_, 20, Corta(pendente_));
            if (Utf8Length(pendente_) > 1) {
                // With the block full the rest stays in pendente_; servicos_ does not advance, and
                // the text goes on after the page change.
                if (bloco == kServicosBloco)
                    break;
                ++servico_;
                ++bloco;
                N_.P.Imp(servico_, 20, U_TALVO::RemoveAcentos(Corta(pendente_)));
            }
            // The withheld tax once a row, after its last pass.
            if (pendente_.empty() && servicos_->FieldByName("IRRF").AsFloat() > 0)
                LinhaIrrf();
            if (pendente_.empty())
                servicos_->Next();
            ++servico_;
            --restantes_;
        }
        if (produtos_->Eof() && servicos_->Eof() && pendente_.empty())
            return avancou;
        MudaPagina();
        return true;
    }

    // Returns the first 80 characters and leaves the rest in the argument, so a call changes
    // pendente_.
    static std::string Corta(std::string& Texto)
    {
        std::string pedaco = KitImpressao::Copy(Texto, 1, 80);
        Texto = KitImpressao::Copy(Texto, 81, Utf8Length(Texto));
        return pedaco;
    }

    void NovoServico()
    {
        const Query& S = *servicos_;
        soma_servicos_ += platform::text::ToCents(S.FieldByName("VALOR_TOTAL").AsFloat());
        N_.P.Imp(servico_, 8, Direita("00#.###", S.FieldByName("QUANTIDADE").AsFloat(), 7));
        N_.P.Imp(servico_, 108, Direita("###,###,##0.00", S.FieldByName("VALOR_UNITARIO").AsFloat(), 9));
        N_.P.Imp(servico_, 125, Direita("###,###,##0.00", S.FieldByName("VALOR_TOTAL").AsFloat(), 10));
        pendente_ = DescricaoItem(S);
    }

    void LinhaIrrf()
    {
        const double irrf = servicos_->FieldByName("IRRF").AsFloat();
        ++servico_;
        // The amount printed is the sum over the services so far, since valor_irrf_ is not reset,
        // next to this service's own rate.
        valor_irrf_.Soma(servicos_->FieldByName("VALOR_TOTAL").AsFloat(), irrf);
        N_.P.ImpF(servico_, 8,
                  "Imposto de Renda Retido na Fonte " + FormatFloat("#0", irrf) + "% : " +
                      FormatFloat("###,###,##0.00", valor_irrf_.Total()),
                  {comp12});
    }

    // The boxes that print only on a note's last page filled with asterisks, and its number at the
    // foot: the form's own positions of those boxes, not the product and service area.
    void Asteriscos()
    {
        TRDprint& P = N_.P;
        const std::string dez = U_TALVO::ReplicaCaractere("*", 10);
        // These repeat the positions that Imprime gives to Totais and Transporte and that CaixaIss
        // uses; a box moved there has to move here too.
        for (int linha : {66, 68})
            for (int coluna : {23, 52, 83, 111, 141}) P.Imp(linha, coluna, dez);
        const Asterisco caixas[] = {{71, 12, "**********"}, {71, 93, "*"},   {71, 98, "**********"},
                                    {71, 130, "**********"}, {73, 12, "**********"}, {73, 87, "**********"},
                                    {73, 114, "**"},        {73, 133, "**********"}, {75, 15, "**********"},
                                    {75, 30, "**********"}, {75, 116, "**********"}, {75, 141, "**********"}};
        for (const Asterisco& a : caixas) P.Imp(a.linha, a.coluna, a.texto);
        if (tem_servicos_)
            for (int linha : {56, 59, 62}) P.Imp(linha, 144, dez);
        P.ImpF(kLinhaRodape, 100, N_.NumeroTexto(), {expandido});
    }

    void MudaPagina()
    {
        TRDprint& P = N_.P;
        // Carried sums go at the current line of each area, so they must be written before item_
        // and servico_ are reset below. A sum of zero prints nothing on either page.
        if (soma_produtos_ > 0)
            P.Imp(item_, 28, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_produtos_)));
        if (soma_servicos_ > 0)
            P.Imp(servico_, 28, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_servicos_)));
        Asteriscos();
        P.Novapagina();
        Cabecalho(N_, kCabecalho);
        // Past a state registration that runs into the time's column.
        const int fim = kCabecalho.inscricao.coluna + Utf8Length(N_.InscricaoDestinatario());
        // With fim at 120 the time goes to column 121; up to 114 it stays at 114.
        P.Imp(19, fim > kColunaHora ? fim + 1 : kColunaHora,
              platform::text::FormatDateTime("hh:nn:ss", U_TALVO::DataHoraServidor()));
        item_ = 26;
        servico_ = 52;
        produtos_pagina_ = 0;
        if (soma_produtos_ > 0) {
            P.Imp(26, 8, "DE TRANSPORTE ..... " + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_produtos_)));
            produtos_pagina_ = 1;
            item_ = 27;
        }
        if (soma_servicos_ > 0) {
            P.Imp(52, 2, "DE TRANSPORTE ..... " + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_servicos_)));
            servico_ = 53;
        }
    }

    void Textos()
    {
        // Produto leaves item_ on the line after the last product, so this leaves one line blank.
        ++item_;
        int textos = 0;
        const auto linha = [&](const std::string& Texto) {
            N_.P.Imp(item_++, 16, Texto);
            ++textos;
        };
        for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_CORPO")), 133, 2)) linha(p);
        for (const std::string& texto : TextosGrupoIcms(N_))
            for (const std::string& p : Pedacos(texto, 133, 3)) linha(p);
        if (textos > kLimiteTextos)
            ParaNoLimite();
    }

    void CaixaIss()
    {
        Query servicos("Q_TotalServicos", "Data_Base");
        // Both queries only aggregate, so each returns a single row. With services at different
        // rates the box shows the highest.
        servicos.SQL().Add("SELECT SUM(I.valor_total) valor_total_servico,       MAX(I.iss) aliquota_iss                  "
                           "FROM TALVO_MAT.ITEM_NOTA_SERVICO I           WHERE I.sequencial_nota_saida = :Sequencial     "
                           "AND tipo = 'S'                           ");
        servicos.ParamByName("Sequencial").SetAsFloat(N_.Sequencial());
        servicos.Open();
        Query iss("Q_ValorIss", "Data_Base");
        iss.SQL().AddStrings({"SELECT SUM(NVL(IMPOSTO_DEBITADO,0)) Valor_ISS FROM TALVO_FIS.TRIBUTACAO_SAIDA",
                              "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA", "AND CODIGO_TIPO_IMPOSTO = 11"});
        iss.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N_.Sequencial());
        iss.Open();
        N_.P.Imp(56, 144, Direita("#0.0", servicos.FieldByName("aliquota_iss").AsFloat(), 10));
        N_.P.Imp(59, 144, Direita("###,###,##0.00", iss.FieldByName("Valor_ISS").AsFloat(), 10));
        N_.P.Imp(62, 144, Direita("###,###,##0.00", servicos.FieldByName("valor_total_servico").AsFloat(), 10));
    }

    Nota& N_;
    std::unique_ptr<Query> produtos_, servicos_;
    int item_ = 30, servico_ = 52, produtos_pagina_ = 0, orcamento_ = 0, restantes_ = 0;
    bool tem_servicos_ = false;
    std::int64_t soma_produtos_ = 0, soma_servicos_ = 0;  // cents
    KitImpressao::SomaImposto valor_irrf_;
    // Rest of the current service's description; not empty means its row is still unfinished, also
    // across a page change.
    std::string pendente_;
};

}

void ImprimeNotaAvulsaZelmora(Componente* Dono, TRDprint* Impressora)
{
    Definicao d;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.cabecalho.venda_orgao_publico = true;
    d.pagina = {100, 165, Oito, S20cpp, false, true};
    d.dialogo = Definicao::Dialogo::AposConsulta;
    d.setup = false;
    // A Pagina is built for each call, so counts, sums and queries belong to one note.
    d.imprime = [](Nota& N) { Pagina(N).Imprime(); };
    Executa(Dono, *Impressora, d);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_zelmora, U_NotaAvulsaZelmora::ImprimeNotaAvulsaZelmora)
