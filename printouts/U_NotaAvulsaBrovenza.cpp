/*
 * Prints a batch of loose invoices on a fixed-position form, in two layouts that differ in their
 * item columns and in whether IPI is shown. Imprime opens one query over the chosen notes, settles
 * the form number of each and hands the current row to a fresh Nota, which writes head, title,
 * items, body text, totals and foot by row and column. Items come from a second query built for
 * the same layout, and a long note runs over further pages with its running amount carried. The
 * number is the stored one, a newly committed one or one counted from the caller's first form,
 * depending on a setting. A failure discards the note in progress, closes the printer and reaches
 * the caller.
 */
#include "printouts/U_NotaAvulsaBrovenza.h"

#include "core/U_DataModule_Library.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <optional>
#include <stdexcept>

namespace U_NotaAvulsaBrovenza {

using namespace platform::print;
using U_ImpressaoNotaAvulsa::Asterisco;
using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::TRDprint;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// Where the two forms put an item's values; a column of 0 is not on the form.
struct ColunasItem {
    // largura_icms is the width that both the ICMS and the IPI rate are padded to, not only the
    // ICMS one.
    int situacao, unidade, quantidade, unitario, total, icms, largura_icms;
    const char* mascara_icms_nula;
    // Produto tests only ipi for 0 to leave out both IPI values, so the two columns have to be set
    // or cleared together.
    int ipi, valor_ipi;
};
constexpr ColunasItem kPrimeiro{89, 93, 95, 105, 120, 133, 5, "###%", 0, 0};
// The last value starts at column 129 and is 9 wide, so it ends at 129 + 9 - 1 = 137. A wider
// column here also needs a larger TamanhoQteColunas in Imprime.
constexpr ColunasItem kNovo{80, 88, 88, 96, 111, 123, 3, "##%", 127, 129};

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }
// Formats first and pads afterwards, so amounts of different lengths end in the same column.
std::string Mascara(const char* M, double V, int Largura) { return Direita(FormatFloat(M, V), Largura); }

// The property's address, bound as values, replaces the client's when the run names one.
struct Propriedade {
    // Plain copies of the row's text, so they outlive the query that read them and can be bound
    // later.
    std::string endereco, bairro, inscricao, cidade, cep, uf, cnpj;
};

// Returns no value when the id matches no row, and that is what makes SqlCabecalho fall back to
// the client's own address.
std::optional<Propriedade> LePropriedade(double Id)
{
    Query q("Q_Propriedade", "Data_Base");
    // A missing bairro, cidade or uf becomes '.', and a missing state registration falls back to
    // the producer's. Only cnpj is tested for emptiness later on.
    q.SQL().AddStrings({"select p.endereco, nvl(p.bairro,'.') bairro, NVL(p.inscricao_estadual,p.inscricao_produtor) "
                        "inscricao_produtor, ",
                        "       nvl(p.cidade,'.') cidade, p.cep, nvl(p.uf,'.') uf, p.cnpj ",
                        "  from talvo_coop.propriedade_rural p", " where p.id_propriedade_rural  = :propriedade"});
    q.ParamByName("propriedade").SetAsFloat(Id);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    const auto c = [&](const char* n) { return q.FieldByName(n).AsString(); };
    return Propriedade{c("endereco"), c("bairro"), c("inscricao_produtor"), c("cidade"), c("cep"), c("uf"), c("cnpj")};
}

// Builds the head query in pieces and binds it, leaving the caller to open it. Both address
// variants use the same column aliases, so Nota reads the same field names whichever one was
// chosen.
void SqlCabecalho(Query& Q, const std::optional<Propriedade>& P)
{
    Q.SQL().AddStrings({"SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.NOTA_SAIDA, ",
                        "NOTA_SAIDA.SITUACAO, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, ",
                        "NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.FRETE, NOTA_SAIDA.VALOR_IPI, NOTA_SAIDA.OBSERVACOES_CORPO, ",
                        "NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.PESO_BRUTO, ",
                        "NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.PLACA_VEICULO, DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ",
                        "CLIENTE.CODIGO_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, ",
                        "DECODE(CLIENTE.UF,'EX','',CLIENTE.FONE) FONE_CLIENTE, "});
    // UF_CLIENTE becomes the property's state here, and NumeraEMarca passes that same field on
    // when it marks the note.
    if (P)
        Q.SQL().AddStrings({":PR_ENDERECO ENDERECO_CLIENTE, :PR_BAIRRO BAIRRO_CLIENTE, ",
                            ":PR_INSCRICAO INSCRICAO_ESTADUAL_CLIENTE, :PR_CIDADE CIDADE_CLIENTE, ",
                            ":PR_CEP CEP_CLIENTE, :PR_UF UF_CLIENTE, "});
    else
        Q.SQL().AddStrings({"CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO  ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                            "CLIENTE.CIDADE CIDADE_CLIENTE, DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, "});
    // A property without a CNPJ keeps the client's CGC although its address is still used.
    // :PR_CNPJ is in the text only under this condition, so the binding at the end of the function
    // must test the same thing.
    Q.SQL().Add(P && !P->cnpj.empty() ? "DECODE(CLIENTE.UF,'EX','',:PR_CNPJ) CGC_CLIENTE, "
                                      : "DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) CGC_CLIENTE, ");
    // The outer joins keep notes that have no carrier or whose client has no type, while a note
    // without an order category drops out of the run. The notes to print are those listed in
    // TALVO.CLAUSULA_IN under key 0, which must be filled before the query opens.
    Q.SQL().AddStrings({"(CASE WHEN (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN '' ELSE "
                        "TRANSPORTADORA.RAZAO_SOCIAL END) RAZAO_SOCIAL_TRANSPORTADORA, ",
                        "TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
                        "TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
                        "TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
                        "TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, ",
                        "TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO, ",
                        "TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ",
                        "TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, ",
                        "TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO, ",
                        "TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO ",
                        "FROM TALVO_MAT.NOTA_SAIDA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, TALVO_VEN.CATEGORIA_PEDIDO, ",
                        "TALVO_FIN.TIPO_CLIENTE ",
                        "WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
                        "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
                        "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
                        "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+)",
                        "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)"});
    // Without a property the text holds no PR_ parameters, so there is nothing to bind.
    if (!P)
        return;
    // Each name must match a :PR_ placeholder in the text above. The pointers refer to strings
    // inside P, which outlives this loop.
    const std::pair<const char*, const std::string*> valores[] = {
        {"PR_ENDERECO", &P->endereco}, {"PR_BAIRRO", &P->bairro}, {"PR_INSCRICAO", &P->inscricao},
        {"PR_CIDADE", &P->cidade},     {"PR_CEP", &P->cep},       {"PR_UF", &P->uf}};
    for (const auto& [nome, valor] : valores) Q.ParamByName(nome).SetAsString(*valor);
    if (!P->cnpj.empty())
        Q.ParamByName("PR_CNPJ").SetAsString(P->cnpj);
}

// Returns text only: the Query serves as a line buffer and is never opened. The first half yields
// products and the second yields the tax texts that apply to them. Itens tells them apart by
// ID_ITEM_SAIDA_PRODUTO, which is 0 on a text row.
std::string SqlItens(bool Novo)
{
    Query q;
    q.SQL().AddStrings({"SELECT NULL OBSERVACAO, ", "I.SEQUENCIAL_ITEM_NOTA_SERVICO ID_ITEM_SAIDA_PRODUTO, ",
                        "I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO, ",
                        "I.DESCRICAO NOME_PRODUTO, ", "I.ICMS ALIQUOTA_ICMS, "});
    // Both halves of a UNION ALL need the same columns in the same order, so the two IPI columns
    // are added here and again at the same place in the second half.
    if (Novo)
        q.SQL().AddStrings({"I.IPI ALIQUOTA_IPI, ", "I.IPI_VALOR VALOR_IPI, "});
    // In the second half every column but OBSERVACAO is a constant, so DISTINCT leaves each text
    // once per note even when several products share it.
    q.SQL().AddStrings({"I.VALOR_TOTAL VALOR_TOTAL_PRODUTO, ", "I.CODIGO_PRODUTO ",
                        "FROM TALVO_MAT.ITEM_NOTA_SERVICO I ", "WHERE SEQUENCIAL_NOTA_SAIDA  = :sequencial_nota",
                        " UNION ALL ", "SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO, ",
                        "0 ID_ITEM_SAIDA_PRODUTO, NULL CODIGO_SITUACAO_TRIBUTARIA, NULL CODIGO_UNIDADE_MEDIDA, ",
                        "0 QUANTIDADE, 0 VALOR_UNITARIO, NULL NOME_PRODUTO, 0 ALIQUOTA_ICMS, "});
    if (Novo)
        q.SQL().AddStrings({"0 ALIQUOTA_IPI,", "0 VALOR_IPI,"});
    // The last condition drops blank texts, so a text row always has something to print.
    q.SQL().AddStrings({"0 VALOR_TOTAL_PRODUTO, NULL CODIGO_PRODUTO ",
                        "FROM TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, TALVO_MAT.NOTA_SAIDA, ",
                        "TALVO_MAT.ITEM_NOTA_SERVICO, TALVO_FIN.CLIENTE, TALVO_VEN.PRODUTO ",
                        "WHERE ESTADO.UF = CLIENTE.UF ",
                        "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
                        "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
                        "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
                        "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
                        "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
                        "AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
                        "AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
                        "AND ITEM_GRUPO_ICMS.DESTINO || NULL             = ESTADO.CODIGO_REGIAO_UF ",
                        "AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
                        "AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL "});
    return q.SQL().Text();
}

// The form number as the head and foot print it: its last six digits.
std::string NumeroCurto(double Numero) { return platform::text::RightStr(platform::text::FloatToStr(Numero), 6); }

// Prints one note and holds its page state. It reads the head query at its current row, so that
// cursor must not move while Imprime runs. The counters start fresh with each object and are not
// reset between notes, so every note needs its own instance.
class Nota {
public:
    Nota(TRDprint& P, const Query& Q, double Numero, bool Novo) : P_(P), Q_(Q), numero_(Numero), novo_(Novo) {}

    // Itens may change pages, so the body text and totals come after it and land on the last page.
    // The title line is written once, on the first page, because a page change repeats only the
    // head and foot.
    void Imprime()
    {
        Cabecalho(false);
        Parcela();
        Itens();
        const std::string corpo = U_TALVO::JuntaLinhas(Texto("OBSERVACOES_CORPO"));
        // Four rows of 80 characters, 35 to 38: the second starts at character 81 and the fourth
        // at 241. Anything after character 320 is not printed.
        for (int i = 0; i < 4; ++i) P_.Imp(35 + i, 33, KitImpressao::Copy(corpo, 1 + 80 * i, 80));
        Totais();
        Rodape();
    }

private:
    std::string Texto(const char* Campo) const { return Q_.FieldByName(Campo).AsString(); }
    double Numero(const char* Campo) const { return Q_.FieldByName(Campo).AsFloat(); }
    std::string Dinheiro(const char* Campo, int Largura) const
    {
        return Mascara("###,###,##0.00", Numero(Campo), Largura);
    }

    // Writes to the current page, so on a page change it has to run after Novapagina.
    void Cabecalho(bool Continuacao)
    {
        P_.Imp(3, 130, NumeroCurto(numero_));
        P_.Imp(3, 104, "X");
        P_.Imp(8, 24, KitImpressao::Copy(Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
        P_.Imp(8, 50, Texto("CODIGO_NATUREZA_OPERACAO"));
        P_.Imp(11, 24, Texto("CODIGO_CLIENTE") + "- " + Texto("RAZAO_SOCIAL_CLIENTE"));
        P_.Imp(11, 101, Texto("CGC_CLIENTE"));
        P_.Imp(11, 126, Texto("DATA_EMISSAO"));
        P_.Imp(13, 24, Texto("ENDERECO_CLIENTE"));
        P_.Imp(13, 81, Texto("BAIRRO_CLIENTE"));
        const std::string cep = Texto("CEP_CLIENTE");
        // Only a continuation page splits the CEP, so a stored "12345678" prints there as
        // "12345-678", while the first page shows it as stored.
        P_.Imp(13, 109, Continuacao ? KitImpressao::Copy(cep, 1, 5) + "-" + KitImpressao::Copy(cep, 6, 3) : cep);
        const std::string saida = Texto("DATA_SAIDA");
        // The first ten characters are taken as the date; whatever follows, the time, goes to row
        // 15 below. This relies on the field's text beginning with a ten-character date.
        P_.Imp(13, 126, KitImpressao::Copy(saida, 1, 10));
        P_.Imp(15, 24, Texto("CIDADE_CLIENTE"));
        P_.Imp(15, 75, Texto("FONE_CLIENTE"));
        P_.Imp(15, 92, Texto("UF_CLIENTE"));
        P_.Imp(15, 102, Texto("INSCRICAO_ESTADUAL_CLIENTE"));
        P_.Imp(15, 126, KitImpressao::Copy(saida, 11, 20));
    }

    // Prints the title with the earliest due date and no other; a note without titles leaves the
    // line blank.
    void Parcela()
    {
        Query t("Q_TitulosBrovenza", "Data_Base");
        t.SQL().AddStrings({"SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO,   T.DATA_VENCIMENTO,  T.VALOR,   "
                            "R.SEQUENCIAL_NOTA_SAIDA",
                            " FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.TITULO_RECEBER T ",
                            " WHERE T.SEQUENCIAL_TITULO_RECEBER  =  R.SEQUENCIAL_TITULO_RECEBER ",
                            " AND   R.SEQUENCIAL_NOTA_SAIDA      = :SEQUENCIAL_NOTA_SAIDA ", " ORDER BY T.DATA_VENCIMENTO  "});
        t.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        t.Open();
        if (t.IsEmpty())
            return;
        const std::string titulo = t.FieldByName("NUMERO_TITULO").AsString();
        // The part after the first hyphen is kept and joined to this form's number: title "4521-2"
        // on form 789 prints as 789-2. A title without a hyphen is joined whole.
        const std::size_t traco = titulo.find('-');
        P_.Imp(16, 45, "Titulo : " + platform::text::FloatToStr(numero_) + "-" +
                           (traco == std::string::npos ? titulo : titulo.substr(traco + 1)) + "  VENC : " +
                           t.FieldByName("DATA_VENCIMENTO").AsString() + " Valor : " + t.FieldByName("VALOR").AsString());
    }

    // Writes one product at linha_ and leaves linha_ on the last row its description used; Itens
    // then steps to the next row. It also adds the product to the carried amount.
    void Produto(const Query& I)
    {
        const ColunasItem& c = novo_ ? kNovo : kPrimeiro;
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        // A null rate goes through the layout's own mask and a stored zero through "0%", which
        // keeps the two cases apart. A rate of 12 becomes "12%", padded to 5 columns on the first
        // layout and exactly filling 3 on the new one.
        const auto taxa = [&](const char* Campo) {
            const std::string t = I.FieldByName(Campo).IsNull() ? FormatFloat(c.mascara_icms_nula, 0)
                                                                : FormatFloat("0%", valor(Campo));
            return Direita(t, c.largura_icms);
        };
        P_.Imp(linha_, 24, Direita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
        P_.Imp(linha_, c.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P_.Imp(linha_, c.unidade, I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString());
        P_.Imp(linha_, c.quantidade, Mascara(",0.00", valor("QUANTIDADE"), 10));
        P_.Imp(linha_, c.unitario, Mascara("#,##0.00####", valor("VALOR_UNITARIO"), 12));
        P_.Imp(linha_, c.total, Mascara("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 11));
        P_.Imp(linha_, c.icms, taxa("ALIQUOTA_ICMS"));
        // Besides the missing columns on the form, SqlItens does not select the IPI fields for the
        // first layout, so they must not be read there.
        if (c.ipi) {
            P_.Imp(linha_, c.ipi, taxa("ALIQUOTA_IPI"));
            P_.Imp(linha_, c.valor_ipi, Mascara("###,##0.00", valor("VALOR_IPI"), 9));
        }
        // Added before the description loop, because that loop can change pages and the carried
        // amount must already include this product, whose values stand on the page being closed.
        transportado_ += platform::text::ToCents(valor("VALOR_TOTAL_PRODUTO"));
        // Line breaks are joined before the text is cut, so the 40-character pieces are counted on
        // the final text.
        const std::string d =
            U_TALVO::JuntaLinhas(U_TALVO::RemoveCaracteresEspeciais(I.FieldByName("NOME_PRODUTO").AsString()));
        P_.Imp(linha_, 33, KitImpressao::Copy(d, 1, 40));
        // Up to four more rows, 200 characters in all. A text of 95 characters continues at 41 and
        // 81 and stops before 121, taking three rows together with the first.
        for (int inicio = 41; inicio <= 161 && platform::text::Utf8Length(d) >= inicio; inicio += 40) {
            ++linha_;
            ++linhas_pagina_;
            ++linhas_nota_;
            // Checked before printing, so when the page is full this piece goes to the new page at
            // the linha_ set by the page change.
            VerificaQuebraPagina();
            P_.Imp(linha_, 33, KitImpressao::Copy(d, inicio, 40));
        }
    }

    // Prints one piece of a tax text and moves past it. The page check comes first, as in Produto,
    // so the text never lands on a page already closed.
    void LinhaTexto(const std::string& Texto)
    {
        ++linhas_pagina_;
        VerificaQuebraPagina();
        P_.ImpF(linha_, 24, Texto, {comp17});
        ++linha_;
    }

    // Reads the items twice, first to count and then to print, because the page check needs the
    // note's length before the first product is written.
    void Itens()
    {
        Query itens("Q_ItensBrovenza", "Data_Base");
        itens.SQL().SetText(SqlItens(novo_));
        itens.ParamByName("sequencial_nota").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
        itens.Open();
        // The counting pass: a product a line, a text of more than 55 characters two.
        for (itens.First(); !itens.Eof(); itens.Next())
            linhas_nota_ += itens.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsFloat() != 0 ||
                                    platform::text::Utf8Length(itens.FieldByName("OBSERVACAO").AsString()) <= 55
                                ? 1
                                : 2;
        linha_ = 19;
        for (itens.First(); !itens.Eof(); itens.Next()) {
            ++linhas_pagina_;
            if (itens.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsFloat() != 0)
                Produto(itens);
            const std::string texto = itens.FieldByName("OBSERVACAO").AsString();
            // Steps off the product's row. On a text row nothing was printed at linha_, so one row
            // stays blank above the text: with linha_ at 22, the text prints on 23 and linha_ ends
            // at 24.
            ++linha_;
            if (!itens.FieldByName("OBSERVACAO").IsNull()) {
                LinhaTexto(KitImpressao::Copy(texto, 1, 55));
                // The second piece takes up to 100 characters from the 56th, so printing stops
                // after character 155.
                if (platform::text::Utf8Length(texto) > 55)
                    LinhaTexto(KitImpressao::Copy(texto, 56, 100));
            }
            VerificaQuebraPagina();
        }
    }

    // A full page carries its amount over to the next; every full page changes.
    void VerificaQuebraPagina()
    {
        // A note whose total stays within kLinhasPagina never breaks, so its totals share the page
        // with its items. deslocamento_ lowers the limit by one on later pages, whose top row
        // holds the carried amount.
        if (linhas_pagina_ >= kLinhasPagina - deslocamento_ && linhas_nota_ > kLinhasPagina) {
            transporta_ = true;
            ++linha_;
            // The amount is never reset, so it covers all pages so far: 150.50 after the first
            // page and 20.00 more on the second carry 170.50 to the third.
            P_.Imp(linha_, 32, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(transportado_)));
            Asteriscos();
            // Stars and foot belong to the page being closed, so both are written before
            // Novapagina.
            Rodape();
            P_.Novapagina();
            Cabecalho(true);
            linha_ = 18;
            linhas_pagina_ = 0;
        }
        // Normally runs in the same call that changed the page: the amount goes on row 18 and
        // linha_ moves to 19, the row where items also start on a first page.
        if (transporta_ && transportado_ != 0) {
            P_.Imp(linha_, 32, KitImpressao::kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(transportado_)));
            deslocamento_ = 1;
            transporta_ = false;
            ++linha_;
        }
    }

    // Fills the total, carrier and volume boxes on every page but the last, where Totais writes
    // the real values. The positions follow the boxes used there, so a box moved in one has to be
    // moved in the other.
    void Asteriscos()
    {
        const Asterisco caixas[] = {
            {41, 24, "******"}, {41, 52, "******"}, {41, 72, "******"}, {41, 94, "******"}, {41, 115, "******"},
            {43, 24, "******"}, {43, 52, "******"}, {43, 94, "******"}, {43, 115, "******"},
            {46, 24, "****************"}, {46, 95, "***"}, {46, 114, "********"},
            {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
            {50, 30, "***"}, {50, 46, "*****"}, {50, 83, "*******"}, {50, 102, "*******"}, {50, 119, "*******"}};
        for (const Asterisco& a : caixas) P_.Imp(a.linha, a.coluna, a.texto);
    }

    // Runs once, after the last page change. Its amounts come from the head query and not from the
    // sum kept while printing the items.
    void Totais()
    {
        P_.Imp(41, 24, Dinheiro("BASE_ICMS", 15));
        P_.Imp(41, 41, Dinheiro("IMPOSTO_ICMS", 15));
        P_.Imp(41, 72, Dinheiro("BASE_ICMS_SUBSTITUICAO", 15));
        P_.Imp(41, 102, Dinheiro("IMPOSTO_ICMS_SUBSTITUICAO", 15));
        P_.Imp(41, 105, Dinheiro("TOTAL_PRODUTOS", 21));
        P_.Imp(43, 24, Dinheiro("FRETE", 15));
        P_.Imp(43, 52, "0,00");
        P_.Imp(43, 94, Dinheiro("VALOR_IPI", 12));
        P_.Imp(43, 105, Dinheiro("VALOR_TOTAL", 21));
        P_.Imp(46, 24, Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
        // The query has already turned 'C' into 1 and any other freight type, including none, into
        // 2.
        P_.Imp(46, 91, Texto("TIPO_FRETE"));
        P_.Imp(46, 95, Texto("PLACA_VEICULO"));
        P_.Imp(46, 109, Texto("UF_TRANSPORTADORA"));
        P_.Imp(46, 114, Texto("CGC_TRANSPORTADORA"));
        P_.Imp(48, 24, Texto("ENDERECO_TRANSPORTADORA"));
        P_.Imp(48, 81, Texto("CIDADE_TRANSPORTADORA"));
        P_.Imp(48, 114, Texto("INSCRICAO_ESTADUAL_TRANSP"));
        P_.Imp(50, 30, Texto("QUANTIDADE_VOLUMES"));
        P_.Imp(50, 46, Texto("ESPECIE_VOLUMES"));
        P_.Imp(50, 102, Mascara("#,##0.000", Numero("PESO_BRUTO"), 9));
        P_.Imp(50, 119, Mascara("#,##0.000", Numero("PESO_LIQUIDO"), 9));
    }

    // The brand, the fiscal post and the number, on every page of the note.
    void Rodape()
    {
        P_.Imp(50, 64, "DIVERSAS");
        P_.Imp(53, 78, "CODIGO DO POSTO FISCAL: " + KitImpressao::PostoFiscalBrovenza());
        P_.Imp(64, 124, NumeroCurto(numero_));
    }

    TRDprint& P_;
    // A reference to the caller's open query, not a copy of the row.
    const Query& Q_;
    double numero_;
    bool novo_;
    // linha_ is the form row to print on, linhas_pagina_ the lines used on this page and
    // linhas_nota_ the lines of the whole note. deslocamento_ becomes 1 with the first carried
    // amount and stays so.
    int linha_ = 19, linhas_pagina_ = 0, linhas_nota_ = 0, deslocamento_ = 0;
    // Set by a page change and cleared once the carried amount has been printed at the top.
    bool transporta_ = false;
    // Whole cents keep a long sum free of floating-point rounding drift.
    std::int64_t transportado_ = 0;  // cents
};

// Tells whether forms are numbered from the caller's first number, and passes the setting out. A
// setting of 0 gives false. A missing one gives true with Valor 0, so the caller must look at both
// results.
bool Controlado(double& Valor)
{
    const platform::text::Variant v = U_TALVO::LeConfiguracao("controla_formulario");
    Valor = v.IsNull() ? 0 : v.AsFloat();
    return v.IsNull() || Valor != 0;
}

// Numbers and marks a note not yet printed under the lock, committed before it prints.
double NumeraEMarca(const Query& Q)
{
    platform::db::Database& banco = DataModule_Library->Database1;
    // An open transaction is joined and not nested, so the commit or rollback below also ends
    // whatever else it holds.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        const double nota =
            KitImpressao::RegraSeisDigitos(KitImpressao::ProximoNumeroFormulario(Q.FieldByName("CODIGO_EMPRESA").AsFloat()));
        U_ImpressaoNotaAvulsa::Marcacao m;
        // Goes with the :UF parameter bound below.
        m.com_uf = true;
        Query bloco("Q_MarcaBrovenza", "Data_Base");
        for (const std::string& linha : U_ImpressaoNotaAvulsa::LinhasMarcacao(m)) bloco.SQL().Add(linha);
        bloco.ParamByName("nota").SetAsFloat(nota);
        bloco.ParamByName("UF").SetAsString(Q.FieldByName("UF_CLIENTE").AsString());
        bloco.ParamByName("empresa").SetAsFloat(Q.FieldByName("CODIGO_EMPRESA").AsFloat());
        bloco.ParamByName("sequencial_nota_saida").SetAsFloat(Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
        bloco.ExecSQL();
        // From here the number stays assigned to the note even if printing it fails afterwards.
        banco.Commit();
        return nota;
    } catch (...) {
        // The transaction may already have ended when the error arrives, and a rollback is only
        // valid while one is open.
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
}

// Shared body of both entry points; Novo chooses the item columns and the item query together.
// With no notes selected it still opens and closes the printer.
void Imprime(Componente* Dono, TRDprint* Impressora, bool Novo)
{
    TRDprint& P = *Impressora;
    const platform::print::PrintContext* contexto = platform::print::ContextOf(Dono);
    // Without a context the id is 0, and the client's address is used when no property has that
    // id.
    const std::optional<Propriedade> propriedade = LePropriedade(contexto ? contexto->rural_property_id : 0);
    Query Q("Q_NotasBrovenza", "Data_Base");
    SqlCabecalho(Q, propriedade);
    Q.Open();
    Q.First();
    // The page settings are made before Abrir, ahead of any output.
    P.FonteTamanhoPadrao = S17cpp;
    P.TamanhoQteLPP = Oito;
    P.TamanhoQteLinhas = 68;
    // The form's columns run to 137: the component is given room for them.
    P.TamanhoQteColunas = 140;
    P.Abrir();
    double controla = 0;
    std::optional<double> formulario;
    for (bool primeira = true; !Q.Eof(); Q.Next(), primeira = false) {
        // The page changes before each note but the first, so no empty page follows the last one.
        if (!primeira)
            P.Novapagina();
        // Set after the page change, so a failure discards only what this note wrote and the
        // earlier notes remain.
        P.MarcaNota();
        try {
            double numero = Q.FieldByName("NOTA_SAIDA").AsFloat();
            if (!Controlado(controla)) {
                // A note in situation "I" is printed again with the number it already has; any
                // other gets a new one and is marked first.
                if (Q.FieldByName("SITUACAO").AsString() != "I")
                    numero = NumeraEMarca(Q);
            } else {
                // Controlled forms number from the caller's first form; 0 is no form number.
                if (!formulario) {
                    // Thrown inside the try, so the printer is closed before the error reaches the
                    // caller.
                    if (!contexto || !contexto->first_form_number || *contexto->first_form_number <= 0)
                        throw std::runtime_error(kSemPrimeiroNumero);
                    formulario = *contexto->first_form_number;
                }
                // Replaces the stored number on paper only; this branch writes nothing to the
                // database.
                numero = *formulario;
            }
            Nota(P, Q, numero, Novo).Imprime();
            // Moves on after a note has printed, one number per note however many pages it took: a
            // first form of 1200 gives 1200, 1201, 1202. Only a setting above zero advances;
            // otherwise the next note gets the same number.
            if (Controlado(controla) && controla > 0 && formulario)
                *formulario += 1;
        } catch (...) {
            // Discarding comes before closing, so the unfinished note is gone when the output is
            // completed.
            P.DescartaDesdeMarca();
            P.Fechar();
            throw;
        }
    }
    P.Fechar();
}

}

void ImprimeNotaAvulsaBrovenza(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, false); }

// Same run as the first form, with the narrower rate columns and the IPI rate and value added.
void ImprimeNotaAvulsaBrovenzaNovo(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, true); }

}

// Ties each external name to its entry point. The two names are spelled in different styles, so
// neither can be derived from the other.
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_brovenza, U_NotaAvulsaBrovenza::ImprimeNotaAvulsaBrovenza)
EXPORTACAO_NOTA_AVULSA(ex_ImpressaoNotaAvulsaBrovenzaNovo, U_NotaAvulsaBrovenza::ImprimeNotaAvulsaBrovenzaNovo)
