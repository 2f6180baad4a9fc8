/*
 * Prints a loose invoice that mixes products and services on a form with a separate area for each.
 * One page object per note opens both item queries, counts their rows, prints the header and
 * instalments, and then fills the two areas in turn. The line positions, remaining counts and
 * running totals are shared by the item methods, and a change of page uses them to close one sheet
 * with a carried total and open the next. Sheets that are not the last get asterisks in their
 * total boxes; the real totals, observations and tax texts are printed once, after the items are
 * done.
 */
#include "printouts/U_Impressao_Nota_Avulsa_Grafolux.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>

namespace U_Impressao_Nota_Avulsa_Grafolux {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Utf8Length;

namespace {

constexpr int kLinhaProdutos = 26;
constexpr int kLinhaServicos = 42;
constexpr int kLinhasBloco = 12;

// Formats a number and pads it on the left so that the columns line up on their right edge. A
// result wider than the column is printed whole and runs on to the right, because AlinhaTexto does
// not cut.
std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return AlinhaTexto(FormatFloat(Mascara, Valor), Largura, "D");
}

// The products or the services of the note, with the note's discounts after them.
std::string SqlItens(char Tipo)
{
    const bool produto = Tipo == 'P';
    const std::string tipo = std::string("'") + Tipo + "'";
    // This query only collects the text and is never opened here; the caller opens the returned
    // SQL.
    Query q;
    // The id goes through TO_CHAR to share a type with the '' that the discount half of the union
    // gives in the same place.
    q.SQL().AddStrings({"SELECT TO_CHAR(NS.SEQUENCIAL_ITEM_NOTA_SERVICO) SEQUENCIAL_ITEM_NOTA_SERVICO, 'I' TIPO, ",
                        "NS.CODIGO_PRODUTO, "});
    q.SQL().Add(produto ? "LTRIM(NS.DESCRICAO) DESCRICAO, " : "NS.DESCRICAO, ");
    q.SQL().Add("DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, NS.PESO, ");
    q.SQL().Add(produto ? "(CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, "
                        : "NS.VALOR_UNITARIO, ");
    q.SQL().Add("NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.ISS, NS.IPI, NS.ICMS ");
    // These two columns exist only for products and must be added to both halves of the union,
    // here and in the discount half below. With different column counts the database refuses the
    // statement.
    if (produto)
        q.SQL().Add(", NS.CODIGO_SITUACAO_TRIBUTARIA, NS.CODIGO_UNIDADE_MEDIDA ");
    q.SQL().AddStrings({"FROM TALVO_MAT.ITEM_NOTA_SERVICO NS ", "WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "});
    q.SQL().Add("AND NS.TIPO = " + tipo + " ");
    // The join to the items lets the discounts through only when the note has an item of this
    // type. It also repeats each discount once per item, three times for three items, and DISTINCT
    // folds the copies into one; two discounts of equal type, percentage and value fold together
    // as well.
    q.SQL().AddStrings({"UNION ALL ",
                        "SELECT DISTINCT '' SEQUENCIAL_ITEM_NOTA_SERVICO, 'D' TIPO, '' CODIGO_PRODUTO, ",
                        "DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', '(#) DESCONTO ESPECIAL', "
                        "'CO', 'DESCONTO CONCEDIDO', 'TR', 'DESCONTO PROMOCIONAL **' ,'' ) DESCRICAO, ",
                        "0 QUANTIDADE, 0 PESO, D.PERCENTUAL VALOR_UNITARIO, D.VALOR VALOR_TOTAL, ",
                        "0 INSS, 0 IRRF, 0 ISS, 0 IPI, 0 ICMS "});
    if (produto)
        q.SQL().Add(", '' CODIGO_SITUACAO_TRIBUTARIA, '' CODIGO_UNIDADE_MEDIDA ");
    q.SQL().AddStrings({"FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D, TALVO_MAT.ITEM_NOTA_SERVICO I ",
                        "WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
                        "AND I.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA "});
    q.SQL().Add("AND I.TIPO = " + tipo + " ");
    // Discount rows have '' as their id, which Oracle treats as null and sorts last in ascending
    // order, so they follow the items.
    q.SQL().Add("ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO");
    return q.SQL().Text();
}

// Runs a one-row total for the note. The SQL must name the note's id as `Parametro` and give the
// sum the alias `Campo`, since both are looked up by name.
double Soma(Nota& N, const char* Sql, const char* Parametro, const char* Campo)
{
    Query q("Q_Soma", "Data_Base");
    q.SQL().Add(Sql);
    q.ParamByName(Parametro).SetAsFloat(N.Sequencial());
    q.Open();
    return q.FieldByName(Campo).AsFloat();
}

// One note over its pages.
class Pagina {
public:
    // Opens both item queries at once; the object owns them, while the note and the printer are
    // only referenced and must outlive it.
    explicit Pagina(Nota& N)
        : N_(N), P_(N.P), produtos_(AbreConsulta(N, SqlItens('P'))), servicos_(AbreConsulta(N, SqlItens('S')))
    {
    }

    void Imprime()
    {
        // Counting comes first because the later steps need its results: whether there are
        // services, which area carries the body note, and how many rows remain.
        Conta();
        Cabecalho(false);
        Parcelas();
        Itens();
        // With products present, the body note follows the last product line here. A note with
        // services only gets it inside ImprimeServicosQuebraPagina, after each block of services.
        if (primeiro_ == 'P')
            CorpoNota(produto_);
        // The service total and the tax total are read from the database and not from the running
        // sums, which serve only the carried totals. Without services these two boxes stay blank.
        if (tem_servicos_) {
            P_.Imp(53, 84, Direita("###,###,##0.00",
                                   Soma(N_, "SELECT SUM(I.valor_total) valor_total_servico FROM TALVO_MAT.ITEM_NOTA_SERVICO I "
                                            "WHERE I.sequencial_nota_saida = :Sequencial AND tipo = 'S'",
                                        "Sequencial", "valor_total_servico"),
                                   10));
            P_.Imp(48, 84, Direita("###,###,##0.00",
                                   Soma(N_, "Select SUM(NVL(IMPOSTO_DEBITADO,0)) Valor_ISS FROM TALVO_FIS.TRIBUTACAO_SAIDA "
                                            "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND CODIGO_TIPO_IMPOSTO = 11",
                                        "SEQUENCIAL_NOTA_SAIDA", "Valor_ISS"),
                                   10));
        }
        Totais();
        // The tax texts start below whatever the observations used, so the returned line has to be
        // passed on.
        int linha = Observacoes();
        ObservacoesImposto(linha);
        P_.Imp(84, 87, N_.NumeroTexto());
    }

private:
    void Conta()
    {
        for (; !produtos_->Eof(); produtos_->Next()) {
            ++orcamento_;
            if (!primeiro_)
                primeiro_ = 'P';
            const int tamanho = Utf8Length(produtos_->FieldByName("DESCRICAO").AsString());
            // A long description adds its number of 45-character pieces, at most four, on top of
            // the one already counted for the row. For example, 100 characters give (100 + 44) /
            // 45 = 3, so the row counts as 4.
            if (tamanho > 45)
                orcamento_ += std::min((tamanho + 44) / 45, 4);
        }
        for (; !servicos_->Eof(); servicos_->Next()) {
            ++restantes_;
            tem_servicos_ = true;
            // Products are counted before services, so 'S' is set only when the note has no
            // product row.
            if (!primeiro_)
                primeiro_ = 'S';
            const int tamanho = Utf8Length(servicos_->FieldByName("DESCRICAO").AsString());
            if (tamanho > 45)
                orcamento_ += (tamanho + 44) / 45;
        }
        // Counting leaves both cursors at the end; without going back to the first row, Itens
        // would find nothing to print.
        produtos_->First();
        servicos_->First();
    }

    void Cabecalho(bool Continuacao)
    {
        // An empty value is skipped, so nothing is sent to the printer for that position.
        const auto coloca = [&](int Linha, int Coluna, const std::string& Valor) {
            if (!Valor.empty())
                P_.Imp(Linha, Coluna, Valor);
        };
        P_.Imp(4, 63, "XX");
        P_.Imp(3, 86, N_.NumeroTexto());
        // On continuation pages the code and description of the operation are cut at 25 characters
        // instead of 30.
        coloca(11, 1, KitImpressao::Copy(N_.Texto("CODIGO_NATUREZA_OPERACAO") + "-" + N_.Texto("DESCRICAO_NATUREZA_OPERACAO"),
                                         1, Continuacao ? 25 : 30));
        coloca(11, 33, N_.Texto("CODIGO_NATUREZA_OPERACAO"));
        coloca(14, 2, N_.Texto("NOME_CLIENTE"));
        coloca(14, 63, KitImpressao::MascaraCPFCNPJ(N_.Texto("CGC_CLIENTE"), N_.Texto("TIPO_PESSOA")));
        coloca(14, 86, N_.Texto("DATA_EMISSAO"));
        coloca(16, 2, N_.Texto("ENDERECO_CLIENTE"));
        coloca(16, 49, N_.Texto("BAIRRO_CLIENTE"));
        coloca(16, 73, N_.Texto("CEP_CLIENTE"));
        coloca(16, 86, N_.Texto("DATA_SAIDA"));
        coloca(18, 2, N_.Texto("CIDADE_CLIENTE"));
        const std::string fone = N_.Texto("FONE_CLIENTE");
        coloca(18, 45, fone);
        // A telephone that reaches the state's column pushes the state one blank past it.
        coloca(18, std::max(59, platform::print::ColumnAfter(45, fone, {}, P_.FonteTamanhoPadrao) + 1), N_.Texto("UF_CLIENTE"));
        coloca(18, 63, KitImpressao::InscricaoFormatada(N_.Texto("INSCRICAO_ESTADUAL_CLIENTE"), N_.Texto("TIPO_PESSOA"),
                                                        N_.Texto("UF_CLIENTE")));
    }

    // Six instalments at most, in three columns of two.
    void Parcelas()
    {
        Query q("Q_Titulos", "Data_Base");
        q.SQL().AddStrings({"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR ",
                            "FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.TITULO_RECEBER T ",
                            "WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ",
                            "AND R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                            "ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO"});
        q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N_.Sequencial());
        q.Open();
        q.First();
        // Without titles the whole block is left out, the payment condition included.
        if (q.Eof())
            return;
        P_.Imp(21, 1, "Condicao.:" + N_.Texto("DESCRICAO_PAGAMENTO"));
        for (int i = 0; i < 6 && !q.Eof(); ++i, q.Next()) {
            const int linha = 21 + i % 2, coluna = 28 + 23 * (i / 2);
            P_.Imp(linha, coluna, q.FieldByName("DATA_VENCIMENTO").AsString());
            P_.Imp(linha, coluna + 8, Direita("###,###,##0.00", q.FieldByName("VALOR").AsFloat(), 13));
        }
    }

    // Products and services until both are done; a held-back last product is taken when the
    // services cannot move on, and a pass that moves nothing stops the note.
    void Itens()
    {
        // The third condition decides whether another product row may go. The last one waits while
        // more than 12 services remain: with one product and 20 services, all with short texts,
        // orcamento_ is 1 and restantes_ is 20, so it is held back at first.
        AlternaAreas({[this] { return !produtos_->Eof(); }, [this] { return !servicos_->Eof(); },
                      [this] { return orcamento_ > 1 || (orcamento_ == 1 && restantes_ <= 12); }, [this] { Produto(); },
                      [this] { return ImprimeServicosQuebraPagina(); }});
    }

    void Produto()
    {
        const Query& I = *produtos_;
        // The value is added before the description is printed, because a long description can
        // change the page midway and the carried total must already include this row. Whole cents
        // keep the sum free of floating-point drift.
        soma_produtos_ += platform::text::ToCents(I.FieldByName("VALOR_TOTAL").AsFloat());
        if (I.FieldByName("TIPO").AsString() == "I") {
            LinhaProduto();
            ++produtos_pagina_;
            const std::string descricao = U_TALVO::JuntaLinhas(U_TALVO::RemoveCaracteresEspeciais(I.FieldByName("DESCRICAO").AsString()));
            P_.Imp(produto_, 8, Peca(descricao, 1));
            // Continuations start at characters 46, 91, 136 and 181, so a description takes at
            // most five lines and 225 characters; the rest is not printed.
            for (int inicio = 46; inicio <= 181 && Utf8Length(descricao) >= inicio; inicio += 45) {
                ++produto_;
                ++produtos_pagina_;
                // Each extra line may fill the product area. The call then prints the services and
                // changes the page, which resets produto_, so the piece must be printed after it
                // to land on the new sheet. The cursor still stands on this row, which keeps the
                // product list unfinished meanwhile.
                ImprimeServicosQuebraPagina();
                P_.Imp(produto_, 8, Peca(descricao, inicio));
            }
        } else if (!tem_servicos_) {
            P_.Imp(produto_, 8, U_TALVO::RemoveAcentos(U_TALVO::JuntaLinhas(I.FieldByName("DESCRICAO").AsString())));
            P_.Imp(produto_, 74, Direita("##0.00%", I.FieldByName("VALOR_UNITARIO").AsFloat(), 10));
            P_.Imp(produto_, 84, Direita("###,###,##0.00", I.FieldByName("VALOR_TOTAL").AsFloat(), 10));
        }
        produtos_->Next();
        ++produto_;
        --orcamento_;
    }

    static std::string Peca(const std::string& Texto, int Inicio)
    {
        // The piece is cut at 45 characters but padded only to 38, so a piece of 39 to 45
        // characters keeps its own length.
        return U_TALVO::RemoveAcentos(AlinhaTexto(KitImpressao::Copy(Texto, Inicio, 45), 38, "E"));
    }

    void LinhaProduto()
    {
        const Query& I = *produtos_;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        // A null product code leaves its column untouched.
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull())
            P_.Imp(produto_, 1, Direita("######", valor("CODIGO_PRODUTO"), 6));
        P_.Imp(produto_, 57, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P_.Imp(produto_, 62, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P_.Imp(produto_, 65, Direita("00#.###", valor("QUANTIDADE"), 7));
        P_.Imp(produto_, 74, Direita("###,##0.0000", valor("VALOR_UNITARIO"), 10));
        P_.Imp(produto_, 84, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        P_.Imp(produto_, 95, Direita("#0", valor("ICMS"), 2));
    }

    // A service block when the products are done or their area is full, then the change of page
    // when anything is left; true when it printed or changed the page.
    bool ImprimeServicosQuebraPagina()
    {
        // While products remain and their area still has room, nothing happens and false tells the
        // caller that no progress was made.
        if (!produtos_->Eof() && produtos_pagina_ < kLinhasBloco)
            return false;
        bool avancou = false;
        // The limit is tested before each step, and a step can take two lines. One-line services
        // therefore stop after the thirteenth, and a two-line step begun at 12 ends at 14.
        for (int bloco = 0; !servicos_->Eof() && bloco <= kLinhasBloco;) {
            // While products remain, the loop stops with one service step still counted. The
            // service list then stays unfinished until the products are done.
            if (!produtos_->Eof() && restantes_ == 1)
                break;
            ++bloco;
            avancou = true;
            if (servicos_->FieldByName("TIPO").AsString() == "I") {
                // Servico moves its cursor itself, and only once the whole text is out, so there
                // is no Next here as there is for discounts.
                bloco += Servico();
            } else {
                DescontoServico();
                servicos_->Next();
            }
            ++servico_;
            --restantes_;
        }
        if (primeiro_ == 'S')
            CorpoNota(servico_);
        // Reaching this point with both lists finished leaves the sheet open for the totals;
        // anything left over needs a new page.
        if (produtos_->Eof() && servicos_->Eof() && pendente_.empty())
            return avancou;
        MudaPagina();
        return true;
    }

    // A step of a service: its columns on its first step, then up to two lines of its text; the
    // extra lines it took.
    int Servico()
    {
        const Query& S = *servicos_;
        // An empty pendente_ means that a new service begins. When a text is continued, possibly
        // on the next page, its figures are neither printed nor summed a second time.
        if (pendente_.empty()) {
            soma_servicos_ += platform::text::ToCents(S.FieldByName("VALOR_TOTAL").AsFloat());
            P_.Imp(servico_, 50, Direita("00#.###", S.FieldByName("QUANTIDADE").AsFloat(), 7));
            P_.Imp(servico_, 65, Direita("###,##0.0000", S.FieldByName("VALOR_UNITARIO").AsFloat(), 10));
            P_.Imp(servico_, 74, Direita("###,###,##0.00", S.FieldByName("VALOR_TOTAL").AsFloat(), 10));
            pendente_ = U_TALVO::JuntaLinhas(U_TALVO::RemoveCaracteresEspeciais(S.FieldByName("DESCRICAO").AsString()));
        }
        P_.Imp(servico_, 5, Corta());
        int extra = 0;
        // A single leftover character gets no second line in this step and is printed by the next
        // one. A 100-character text prints 1 to 45 and 46 to 90 now and returns 1; its last ten
        // characters come in the next step, which then moves the cursor.
        if (Utf8Length(pendente_) > 1) {
            ++servico_;
            ++extra;
            P_.Imp(servico_, 5, Corta());
        }
        // The cursor moves only when no text is left, so a service with an empty description still
        // advances and cannot hold up the loop.
        if (pendente_.empty())
            servicos_->Next();
        return extra;
    }

    // Takes the first 45 characters off pendente_ and returns them padded to 38; each call
    // shortens the text until it is empty.
    std::string Corta()
    {
        const std::string pedaco = KitImpressao::Copy(pendente_, 1, 45);
        pendente_ = KitImpressao::Copy(pendente_, 46, Utf8Length(pendente_));
        return U_TALVO::RemoveAcentos(AlinhaTexto(pedaco, 38, "E"));
    }

    void DescontoServico()
    {
        const Query& S = *servicos_;
        const std::string texto = KitImpressao::Copy(U_TALVO::JuntaLinhas(S.FieldByName("DESCRICAO").AsString()), 1, 36);
        // Discounts print one line below servico_, which leaves a blank line after the last
        // service. The caller then advances by one, so further discounts follow without gaps: with
        // servico_ at 45 they go on 46, 47 and so on.
        P_.Imp(servico_ + 1, 8, U_TALVO::RemoveAcentos(AlinhaTexto(texto, 38, "E")));
        P_.Imp(servico_ + 1, 65, Direita("##0.00%", S.FieldByName("VALOR_UNITARIO").AsFloat(), 10));
        P_.Imp(servico_ + 1, 74, Direita("###,###,##0.00", S.FieldByName("VALOR_TOTAL").AsFloat(), 10));
    }

    void MudaPagina()
    {
        // The carried totals belong to the sheet being closed, at the line each area reached, so
        // they must be printed before Novapagina and before the positions are reset. An area with
        // no positive sum gets no line.
        if (soma_produtos_ > 0)
            P_.Imp(produto_, 28, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_produtos_)));
        if (soma_servicos_ > 0)
            P_.Imp(servico_, 28, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma_servicos_)));
        Asteriscos();
        P_.Novapagina();
        Cabecalho(true);
        produto_ = kLinhaProdutos;
        servico_ = kLinhaServicos;
        produtos_pagina_ = 0;
        if (soma_produtos_ > 0) {
            P_.Imp(produto_, 2, "DE TRANSPORTE ..... " + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_produtos_)));
            // The carried total uses up one of the product area's twelve lines, so the counter
            // starts at 1 to match.
            produtos_pagina_ = 1;
            ++produto_;
        }
        if (soma_servicos_ > 0) {
            P_.Imp(servico_, 2, "DE TRANSPORTE ..... " + FormatFloat("###,###,##0.00", platform::text::FromCents(soma_servicos_)));
            ++servico_;
        }
    }

    void Asteriscos()
    {
        const char* seis = "******";
        // These two boxes hold the service totals and are starred only when the note has services,
        // as on the last sheet.
        if (tem_servicos_)
            for (int linha : {53, 48}) P_.Imp(linha, 86, seis);
        // The positions here and in the list below repeat those used by Totais. Moving a box there
        // means moving its asterisks here, or the sheets of one note will disagree.
        for (int linha : {58, 60})
            for (int coluna : {8, 24, 50, 70, 82}) P_.Imp(linha, coluna, seis);
        const Asterisco caixas[] = {{63, 4, "****************"}, {63, 56, "*"},    {63, 60, "********"},
                                    {63, 75, "********"},         {65, 4, "****************"},
                                    {65, 48, "****************"}, {65, 70, "**"},  {65, 75, "*********"},
                                    {67, 10, "***"},              {67, 20, "*****"}, {67, 72, "*******"},
                                    {67, 85, "*******"}};
        for (const Asterisco& a : caixas) P_.Imp(a.linha, a.coluna, a.texto);
        P_.Imp(84, 87, platform::text::RightStr(platform::text::FloatToStr(N_.numero), 6));
    }

    // The body note from the line after `Linha` (four lines further for a long one).
    void CorpoNota(int& Linha)
    {
        const std::string texto = U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_CORPO"));
        // The caller's line itself is moved, even when the text is empty, and ends on the first
        // line of the body note.
        Linha += Utf8Length(texto) > 90 ? 4 : 1;
        for (int peca = 0; peca < 4 && Utf8Length(texto) > peca * 90; ++peca)
            P_.Imp(Linha + peca, 7, KitImpressao::Copy(texto, peca * 90 + 1, 90));
    }

    void Totais()
    {
        const double produtos = Soma(N_, "SELECT sum(valor_total) valor_total_produto FROM TALVO_MAT.ITEM_NOTA_SERVICO "
                                         "WHERE sequencial_nota_saida = :Sequencial AND tipo = 'P'",
                                     "Sequencial", "valor_total_produto");
        P_.Imp(58, 8, N_.Dinheiro("BASE_ICMS"));
        P_.Imp(58, 24, N_.Dinheiro("IMPOSTO_ICMS"));
        P_.Imp(58, 50, "0,00");
        P_.Imp(58, 70, "0,00");
        P_.Imp(58, 82, FormatFloat("###,###,##0.00", produtos));
        P_.Imp(60, 8, N_.Dinheiro("FRETE"));
        P_.Imp(60, 24, "0,00");
        P_.Imp(60, 50, N_.Dinheiro("DESPESAS_ACESSORIAS"));
        P_.Imp(60, 70, N_.Dinheiro("VALOR_TOTAL_IPI"));
        P_.Imp(60, 82, N_.Dinheiro("VALOR_TOTAL"));
        Transporte(N_, {{63, 4}, {63, 56}, {63, 60}, {}, {63, 75}, {65, 4}, {65, 48}, {65, 70}, {65, 75}, {67, 10},
                        {67, 20}, {67, 72}, {67, 85}, "###.000", 0});
    }

    // The ICMS-group texts, or the additional observations, from line 70; gives the last line used.
    int Observacoes()
    {
        Query q("Q_GrupoIcms", "Data_Base");
        q.SQL().AddStrings({"SELECT DISTINCT ig.observacao observacao ",
                            "FROM talvo_ven.item_grupo_icms ig, talvo_mat.item_nota_servico i, talvo_mat.nota_saida n ",
                            "WHERE n.sequencial_categoria_pedido = ig.sequencial_categoria_pedido ",
                            "AND n.sequencial_nota_saida = i.sequencial_nota_saida ",
                            "AND n.sequencial_nota_saida = :p_sequencial_nota_saida"});
        q.ParamByName("p_sequencial_nota_saida").SetAsFloat(N_.Sequencial());
        q.Open();
        std::string texto;
        // The distinct group texts are joined with "/". The note's additional observations are
        // used only when this leaves nothing at all.
        for (q.First(); !q.Eof(); q.Next())
            texto += (texto.empty() ? "" : "/") + U_TALVO::JuntaLinhas(q.FieldByName("observacao").AsString());
        if (texto.empty() && !N_.Nulo("OBSERVACOES_ADICIONAIS"))
            texto = U_TALVO::JuntaLinhas(N_.Texto("OBSERVACOES_ADICIONAIS"));
        if (texto.empty())
            return 69;
        if (Utf8Length(texto) <= 48) {
            P_.Imp(70, 7, texto);
            return 70;
        }
        static constexpr int kPecas[][2] = {{1, 45}, {46, 45}, {91, 45}, {136, 42}};
        int linha = 69;
        for (const auto& [inicio, tamanho] : kPecas)
            if (Utf8Length(texto) >= inicio)
                P_.ImpF(++linha, 7, KitImpressao::Copy(texto, inicio, tamanho), {comp12});
        return linha;
    }

    // The tax texts of the note's operations, from the line after `Linha`. The form prints without
    // them when they cannot be read.
    void ObservacoesImposto(int Linha)
    {
        ++Linha;
        // The handler also covers the printing loop: lines already printed stay, the remaining
        // texts are dropped, and the caller still goes on to print the note number at the foot.
        try {
            Query q("Q_ObservacaoImposto", "Data_Base");
            q.SQL().AddStrings({"SELECT DISTINCT o.sequencial_natureza_operacao, o.observacao ",
                                "FROM talvo_mat.observacao_imposto o, talvo_fis.tributacao_saida trib ",
                                "WHERE o.sequencial_natureza_operacao = trib.codigo_natureza_operacao ",
                                "AND o.codigo_tipo_imposto = trib.codigo_tipo_imposto ",
                                "AND trib.sequencial_nota_saida = :sequencial_nota_saida"});
            q.ParamByName("sequencial_nota_saida").SetAsFloat(N_.Sequencial());
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) ImprimeObservacaoImposto(q.FieldByName("observacao").AsString(), Linha);
        } catch (const std::exception&) {
            // As the form has always done: a tax text that cannot be read is left out.
        }
    }

    void ImprimeObservacaoImposto(const std::string& Texto, int& Linha)
    {
        const std::string texto = U_TALVO::JuntaLinhas(Texto);
        // Five pieces cover the first 209 characters. An empty piece takes no line, and `Linha`
        // moves on by reference, so the next text starts right below this one.
        static constexpr int kPecas[][2] = {{1, 46}, {47, 46}, {93, 46}, {139, 46}, {185, 25}};
        for (const auto& [inicio, tamanho] : kPecas) {
            const std::string pedaco = KitImpressao::Copy(texto, inicio, tamanho);
            if (!pedaco.empty())
                P_.Imp(Linha++, 7, pedaco);
        }
    }

    Nota& N_;
    TRDprint& P_;
    std::unique_ptr<Query> produtos_, servicos_;
    // produto_ and servico_ are the next free line of each area on the current sheet, and
    // produtos_pagina_ counts the product lines used there. orcamento_ and restantes_ cover the
    // whole note and are not reset by a change of page.
    int produto_ = kLinhaProdutos, servico_ = kLinhaServicos, produtos_pagina_ = 0, orcamento_ = 0, restantes_ = 0;
    // 'P' when the note has any product row, 'S' when it has only services, and 0 when it has
    // neither, in which case no body note is printed.
    char primeiro_ = 0;
    bool tem_servicos_ = false;
    std::int64_t soma_produtos_ = 0, soma_servicos_ = 0;  // cents
    // The part of the current service's description still to be printed. While it is not empty,
    // servicos_ stays on that service's row.
    std::string pendente_;
};

}

std::string AlinhaTexto(const std::string& Texto, int Largura, const std::string& Lado)
{
    // The width is measured in characters and not bytes, so accented text lines up. A text already
    // as wide as the column, or wider, is returned unchanged.
    const int falta = Largura - Utf8Length(Texto);
    if (falta <= 0)
        return Texto;
    return Lado == "D" ? std::string(falta, ' ') + Texto : Texto + std::string(falta, ' ');
}

void ImprimeNotaAvulsaGrafolux(Componente* Dono, TRDprint* Impressora)
{
    Definicao d;
    d.cabecalho.compacto = true;
    d.cabecalho.condicao_pagamento = true;
    d.pagina = {88, 166, Oito, S12cpp, false, true};
    d.dialogo = Definicao::Dialogo::Primeiro;
    d.pagina_antes_consulta = true;
    d.setup = false;
    d.marcacao.com_numero = true;
    d.marcacao.sem_sequencia = true;
    // A new page object for each note gives it fresh counters, sums and queries, so no carried
    // total leaks from one note into the next.
    d.imprime = [](Nota& N) { Pagina(N).Imprime(); };
    Executa(Dono, *Impressora, d);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_grafolux, U_Impressao_Nota_Avulsa_Grafolux::ImprimeNotaAvulsaGrafolux)
