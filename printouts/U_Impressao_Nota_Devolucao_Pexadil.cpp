/*
 * Prints a customer's return on numbered forms and then records it as printed, with the shared
 * Executa driving the steps through the callbacks of a Layout. For a return, the outgoing invoices
 * are read first, because they give both the rural property for the address block and the text
 * bound into the item query. The item rows are then laid over as many forms as their estimated
 * lines need, with the running total carried from form to form, and the totals close the last one.
 * A Chamada shared by the callbacks remembers the property and whether a number was drawn, which
 * decides what is stored at the end.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Pexadil.h"

#include "core/U_DataModule_Library.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"
#include "printouts/U_Impressao_Nota_Devolucao_Zamborile.h"
#include "printouts/U_NotaSaidaPedido.h"

#include <optional>

namespace U_Impressao_Nota_Devolucao_Pexadil {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;
using U_Impressao_Nota_Devolucao_Brovenza::UltimosSeis;

namespace {

// Appends to what the query already holds, so a statement can be put together from several calls;
// the fragments have to arrive in the order of the finished SQL.
void Adiciona(Query& Q, const std::vector<std::string>& Linhas)
{
    for (const std::string& l : Linhas) Q.SQL().Add(l);
}

// The tables and conditions of the product rows; `ComLinha` adds the product line.
std::vector<std::string> FonteItens(bool ComLinha)
{
    // PRODUTO is the product returned, while PRODUTO_P is the product of the same material in the
    // material's own unit with a box quantity of 1. Fiscal classification and ICMS group are taken
    // from PRODUTO_P, and the ICMS item is chosen by the region of the customer's state and the
    // invoice's order category. The outer join (+) keeps a product that has no fiscal
    // classification; the other joins drop a row that finds no partner.
    std::vector<std::string> l{
        "FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA, TALVO_VEN.ITEM_SAIDA_PRODUTO, ",
        "TALVO_VEN.PRODUTO, TALVO_FIN.CLIENTE, TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, ",
        "TALVO_MAT.NOTA_SAIDA, TALVO_FIS.CLASSIFICACAO_FISCAL, TALVO_MAT.MATERIAL, TALVO_MAT.FAMILIA, TALVO_MAT.GRUPO, ",
        ComLinha ? "TALVO_VEN.PRODUTO PRODUTO_P, TALVO_VEN.LINHA " : "TALVO_VEN.PRODUTO PRODUTO_P ",
        "WHERE DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_NOTA = DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE_NOTA ",
        "AND DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
        "AND PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
        "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DEVOLUCAO_CLIENTE_NOTA.SEQUENCIAL_NOTA_SAIDA ",
        "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
        "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
        "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ", "AND ESTADO.UF = CLIENTE.UF ",
        "AND MATERIAL.CODIGO_MATERIAL = PRODUTO.CODIGO_MATERIAL ",
        "AND PRODUTO_P.CODIGO_MATERIAL = MATERIAL.CODIGO_MATERIAL ",
        "AND PRODUTO_P.CODIGO_UNIDADE_MEDIDA = MATERIAL.CODIGO_UNIDADE_MEDIDA ",
        "AND PRODUTO_P.QUANTIDADE_CAIXA = 1 ",
        "AND FAMILIA.CODIGO_FAMILIA = MATERIAL.CODIGO_FAMILIA ",
        "AND GRUPO.CODIGO_FAMILIA = FAMILIA.CODIGO_FAMILIA ",
        "AND GRUPO.CODIGO_GRUPO = MATERIAL.CODIGO_GRUPO ",
        "AND CLASSIFICACAO_FISCAL.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO_P.ID_CLASSIFICACAO_FISCAL ",
        "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO_P.SEQUENCIAL_GRUPO_ICMS ",
        "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
        "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
        "AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO "};
    // The list ends inside the WHERE clause, so this condition, or one the caller appends, can
    // simply follow with AND. It has to go together with the LINHA table above: both are present
    // or neither is.
    if (ComLinha)
        l.push_back("AND PRODUTO.SEQUENCIAL_LINHA = LINHA.SEQUENCIAL_LINHA ");
    return l;
}

// Stands twice inside the NVL2 of the item query, once as the test for null and once as the text
// to show, so both must remain the same expression.
const char* const kLote = "TALVO_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE(DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_ITEM)";

}

// Joins three kinds of row with UNION ALL: the products, the distinct ICMS observations, and one
// row from DUAL with the returned invoices' text. The last column, OBSERVACAO, is null for a
// product and filled for an observation, and ItensPexadil tells the rows apart by it. The three
// SELECTs must keep the same 13 columns in the same order, and the column names come from the
// first.
std::string SqlItensPexadil()
{
    Query q;
    // The description is at most 46 characters, 25 of the invoicing text, a slash and 20 of the
    // product line. The batches follow the product's observation behind their label only when the
    // function returns some, and the whole is cut at 85 characters.
    Adiciona(q,
        {std::string(" SELECT ") + kEtiqueta + " DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE, DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO, ",
         "DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO VALOR_TOTAL_PRODUTO, ",
         "PRODUTO.CODIGO_PRODUTO, ",
         "SUBSTR(PRODUTO.DESCRICAO_FATURAMENTO,1,25) ||'/'|| SUBSTR(LINHA.DESCRICAO,1,20) DESCRICAO_PRODUTO, ",
         "PRODUTO.CODIGO_UNIDADE_MEDIDA, PRODUTO.ALIQUOTA_IPI, ",
         std::string("SUBSTR(PRODUTO.OBSERVACAO || NVL2(") + kLote + ", '     Lotes: ' || " + kLote +
             ", NULL), 1, 85) OBSERVACAO_PRODUTO, ",
         "CLASSIFICACAO_FISCAL.CODIGO_CLASSIFICACAO, ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ",
         "ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, NOTA_SAIDA.NOTA_SAIDA, NULL OBSERVACAO "});
    Adiciona(q, FonteItens(true));
    // DISTINCT folds the observation that several returned products share into one row; the zeros
    // and nulls only fill the columns of the product rows.
    Adiciona(q, {"UNION ALL ", "SELECT DISTINCT 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, 0, 0, ITEM_GRUPO_ICMS.OBSERVACAO "});
    Adiciona(q, FonteItens(false));
    // The returned notes' text is bound, never spliced into the statement.
    Adiciona(q, {"AND ITEM_GRUPO_ICMS.OBSERVACAO IS NOT NULL ", "UNION ALL ",
                        "SELECT 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, 0, 0, :NOTAS_DEVOLVIDAS FROM DUAL "});
    return q.SQL().Text();
}

// The heading goes in front of the first number and a slash in front of the others, decided by
// whether the text is still empty: 101 and 102 give "DEVOLUCAO REFERENTE NF(s): 101/102".
std::string TextoNotasDevolvidas(const std::vector<std::string>& Numeros)
{
    std::string t;
    for (const std::string& n : Numeros) t += (t.empty() ? kReferenteNotas : "/") + n;
    return t;
}

// Positions count from 1, in characters rather than bytes. A text of 130 characters gives slices
// starting at 1, 61 and 121, the last one 10 long, and an empty text gives no line. The blank
// before the later slices makes up for Fechamento printing them one column further left than the
// first.
std::vector<std::string> LinhasDeclaracao(const std::string& Declaracao)
{
    std::vector<std::string> linhas;
    const int tamanho = static_cast<int>(platform::text::Utf8Length(Declaracao));
    for (int inicio = 1; inicio <= tamanho; inicio += 60)
        linhas.push_back((inicio == 1 ? "" : " ") + KitImpressao::Copy(Declaracao, inicio, 60));
    return linhas;
}

namespace {

// The rural property of the call's first returned invoice: its address block.
struct Propriedade {
    std::string endereco, bairro, cidade, cep, uf, inscricao_produtor;
};

// The numbers of the outgoing invoices the return refers to, in order, and the first one's property.
struct NotasDevolvidas {
    std::vector<std::string> numeros;
    // Stays 0 when the return has no outgoing invoice.
    double propriedade = 0;
};

NotasDevolvidas LeNotasDevolvidas(double Devolucao)
{
    Query q("Q_NotasDevolvidas", "Data_Base");
    Adiciona(q, {std::string(" SELECT ") + kEtiqueta + " NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.ID_PROPRIEDADE_RURAL ",
                        " FROM TALVO_MAT.NOTA_SAIDA NS, ", " TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
                        " WHERE DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
                        " AND NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ", " ORDER BY NS.NOTA_SAIDA "});
    q.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(Devolucao);
    q.Open();
    NotasDevolvidas n;
    // The property is taken before the loop moves the cursor. Since the rows are ordered by
    // invoice number, it is that of the lowest number, even when the other invoices name different
    // properties.
    if (!q.Eof())
        n.propriedade = q.FieldByName("ID_PROPRIEDADE_RURAL").AsFloat();
    for (; !q.Eof(); q.Next()) n.numeros.push_back(q.FieldByName("NOTA_SAIDA").AsString());
    return n;
}

// Gives no value when the id matches no property, which makes Cabecalho fall back on the
// customer's own address.
std::optional<Propriedade> LePropriedade(double Id)
{
    Query q("Q_Propriedade", "Data_Base");
    // A null column comes back as "0" and the district as a single blank, so a property that was
    // found fills its whole block without mixing in the customer's data. A property without a
    // street prints its name followed by "-0".
    Adiciona(q,
        {std::string("select ") + kEtiqueta +
             " nome ||'-'|| nvl(endereco,'0') endereco, ' ' bairro, nvl(cidade,'0') cidade, nvl(cep,'0') cep, "
             "nvl(uf,'0') uf, nvl(inscricao_estadual,'0') inscricao_produtor  from talvo_agr.propriedade_rural",
         " where id_propriedade_rural  = :propriedade"});
    q.ParamByName("propriedade").SetAsFloat(Id);
    q.Open();
    if (q.Eof())
        return std::nullopt;
    const auto t = [&q](const char* Campo) { return q.FieldByName(Campo).AsString(); };
    return Propriedade{t("endereco"), t("bairro"), t("cidade"), t("cep"), t("uf"), t("inscricao_produtor")};
}

// What one call keeps across its returns.
struct Chamada {
    // Kept apart from the optional below, because an empty optional can also mean that the
    // property was looked up and not found; without the flag the lookup would be repeated for each
    // return.
    bool propriedade_lida = false;
    std::optional<Propriedade> propriedade;
    // The current return's number was drawn from the company's sequence.
    bool sorteado = false;
};

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }

// Fills the boxes at the top of a form. It runs once for the first form and again after each
// change of form, with the same property, so the forms of a return carry the same address.
void Cabecalho(Devolucao& D, const std::optional<Propriedade>& R)
{
    TRDprint& P = D.P;
    // Takes the member named when there is a property and the customer's field otherwise. The
    // choice depends on the property being there, not on its contents: a "0" read from it still
    // wins over the customer's value.
    const auto endereco = [&](std::string Propriedade::*Valor, const char* Campo) {
        return R ? (*R).*Valor : D.Texto(Campo);
    };
    P.Imp(2, 75, "XX");
    P.Imp(7, 2, KitImpressao::Copy(D.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    P.Imp(7, 34, D.Texto("CODIGO_NATUREZA_OPERACAO"));
    P.Imp(10, 2, D.Texto("RAZAO_SOCIAL_CLIENTE"));
    P.Imp(10, 64, D.NumeroCliente());
    P.Imp(10, 87, D.Texto("DATA_EMISSAO"));
    P.Imp(12, 2, endereco(&Propriedade::endereco, "ENDERECO_CLIENTE"));
    P.Imp(12, 48, endereco(&Propriedade::bairro, "BAIRRO_CLIENTE"));
    P.Imp(12, 73, endereco(&Propriedade::cep, "CEP_CLIENTE"));
    P.Imp(12, 87, KitImpressao::Copy(D.Texto("DATA_ENTRADA"), 1, 10));
    P.Imp(14, 2, endereco(&Propriedade::cidade, "CIDADE_CLIENTE"));
    P.Imp(14, 60, endereco(&Propriedade::uf, "UF_CLIENTE"));
    P.Imp(14, 64, endereco(&Propriedade::inscricao_produtor, "INSCRICAO_ESTADUAL_CLIENTE"));
}

void Produto(TRDprint& P, const Query& I, int L)
{
    const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
    const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    P.Imp(L, 2, texto("CODIGO_PRODUTO"));
    // 39 characters from column 8 end at column 46, clear of the tax code at 48; the query can
    // deliver 46, so the end of the product line's name may be cut.
    P.Imp(L, 8, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 39));
    P.Imp(L, 48, texto("CODIGO_SITUACAO_TRIBUTARIA"));
    // The quantity's blanks would cover the unit that shares its column: the unit goes over them.
    P.Imp(L, 53, Direita(FormatFloat("##0.000#", valor("QUANTIDADE")), 10));
    // A quantity of 12.5 formats to six characters and is set to the right of ten, which leaves
    // columns 53 to 56 for the unit. Printing the two in the other order would blank the unit out.
    P.Imp(L, 53, texto("CODIGO_UNIDADE_MEDIDA"));
    P.Imp(L, 65, Direita(FormatFloat("###,###,##0.00", valor("VALOR_UNITARIO")), 10));
    P.Imp(L, 79, Direita(FormatFloat("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO")), 11));
    P.Imp(L, 94, U_Impressao_Nota_Devolucao_Brovenza::Taxa(I.FieldByName("ALIQUOTA_ICMS"), "###%", 0));
}

// A text's first 55 characters and, when longer, its characters 56 to 155.
std::vector<std::string> Fatias(const std::string& Texto)
{
    // Even an empty text gives one slice, which ItensPexadil counts on when it moves its line by
    // the number of slices less one. What lies beyond character 155 is dropped.
    std::vector<std::string> f{KitImpressao::Copy(Texto, 1, 55)};
    if (platform::text::Utf8Length(Texto) > 55)
        f.push_back(KitImpressao::Copy(Texto, 56, 100));
    return f;
}

// Closes a form that is followed by another: asterisks stand in the boxes for totals, carrier and
// volumes, which Fechamento fills on the last form. The positions repeat those of Fechamento, so a
// box moved there has to be moved here too.
void Continuacao(Devolucao& D)
{
    TRDprint& P = D.P;
    P.Imp(40, 78, U_NotaSaidaPedido::InscricaoEmitente());
    for (int linha : {42, 44})
        for (int coluna : {8, 24, 50, 70, 82}) P.Imp(linha, coluna, "******");
    const U_ImpressaoNotaAvulsa::Asterisco outros[] = {
        {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
        {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
        {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"}};
    for (const auto& a : outros) P.Imp(a.linha, a.coluna, a.texto);
    P.Imp(63, 5, UltimosSeis(D.numero));
}

// The lines the estimate counts: one a row, and a product's observation one more up to 30
// characters, two beyond.
int LinhasContadas(Query& I)
{
    // The result is an estimate used for the number of forms, not for placing rows: an observation
    // of 40 characters counts two lines here, while Fatias cuts only past 55. The pass leaves the
    // query at its end, so the caller has to go back to the first row.
    int contadas = 0;
    for (I.First(); !I.Eof(); I.Next()) {
        const platform::db::Field& observacao = I.FieldByName("OBSERVACAO_PRODUTO");
        contadas += 1 + (observacao.IsNull() ? 0 : platform::text::Utf8Length(observacao.AsString()) <= 30 ? 1 : 2);
    }
    return contadas;
}

// The item area over the forms its counted lines fill: a form holds 15 rows (14 once an amount
// was brought forward); the last form counted takes every row left.
void ItensPexadil(Devolucao& D, Query& I, const std::optional<Propriedade>& R)
{
    TRDprint& P = D.P;
    const StyleSet c17{comp17};
    // Rounds up to whole forms, the current one included: 30 counted lines give 2 forms and 31
    // give 3.
    int restantes = (LinhasContadas(I) + kLinhasFolha - 1) / kLinhasFolha;
    // The line counter holds the last line used, so the first row lands on 22. The lines on the
    // form are counted apart from it, without the brought-forward line; that one is allowed for by
    // transporte, which stays 1 from its first use and leaves later forms 14 rows.
    int linha = 21, na_folha = 0, transporte = 0, ultima = 21;
    bool transporta = false;
    // Whole cents keep the carried amount exact, where adding floating-point values over many rows
    // could drift.
    std::int64_t soma = 0;  // cents
    for (I.First(); !I.Eof();) {
        ++linha;
        // The brought-forward line waits until there is an amount to carry: with a sum of zero the
        // flag stays set and the next row tries again.
        if (transporta && soma != 0) {
            P.Imp(linha, 1, U_Impressao_Nota_Devolucao_Brovenza::kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(soma)));
            transporte = 1;
            transporta = false;
            ++linha;
        }
        if (I.FieldByName("OBSERVACAO").IsNull()) {
            ++na_folha;
            Produto(P, I, linha);
            ultima = linha;
            if (!I.FieldByName("OBSERVACAO_PRODUTO").IsNull())
                for (const std::string& f : Fatias(U_TALVO::JuntaLinhas(I.FieldByName("OBSERVACAO_PRODUTO").AsString()))) {
                    ++na_folha;
                    // The line counter and the last printed line advance together here, unlike in
                    // the observation branch below.
                    P.ImpF(ultima = ++linha, 8, f, c17);
                }
            soma += platform::text::ToCents(I.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        } else {
            const std::vector<std::string> f = Fatias(U_TALVO::JuntaLinhas(I.FieldByName("OBSERVACAO").AsString()));
            for (std::size_t i = 0; i < f.size(); ++i) {
                ++na_folha;
                P.ImpF(ultima = linha + 1 + static_cast<int>(i), 2, f[i], c17);
            }
            linha += static_cast<int>(f.size()) - 1;
        }
        I.Next();
        // Tested after a complete row, so a product is never parted from its observation and a
        // form may run over the limit: at 14 lines, a product with two slices brings it to 17.
        // Once restantes is down to 1 the test fails for good and the remaining rows stay on that
        // form.
        if (na_folha >= kLinhasFolha - transporte && restantes > 1) {
            transporta = true;
            // Below the last line printed: an observation stands one line under the line counter.
            linha = std::max(linha + 1, ultima + 1);
            P.Imp(linha, 28, U_Impressao_Nota_Devolucao_Brovenza::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma)));
            // The old form must be closed before the page changes and the new header printed after
            // it. Only then are the line and row counters reset; the sum goes on, as it is the
            // total of the whole return so far.
            Continuacao(D);
            P.Novapagina();
            Cabecalho(D, R);
            linha = ultima = 21;
            --restantes;
            na_folha = 0;
        }
    }
}

// Completes the last form once the item rows are done, with the return's totals, the carrier, the
// volumes and the packing declaration.
void Fechamento(Devolucao& D)
{
    TRDprint& P = D.P;
    const StyleSet c17{comp17};
    const std::string observacao = U_TALVO::JuntaLinhas(D.Texto("OBSERVACAO"));
    // Three lines of 60 characters show the first 180 of the observation; the rest is not printed.
    for (int i = 0; i < 3; ++i) P.ImpF(36 + i, 2, KitImpressao::Copy(observacao, 1 + 60 * i, 60), c17);
    const auto valor = [&D](const char* Campo) { return FormatFloat("###,###,##0.00", D.Numero(Campo)); };
    const auto peso = [&D](const char* Campo) { return Direita(FormatFloat("#,##0.000", D.Numero(Campo)), 9); };
    P.Imp(40, 78, U_NotaSaidaPedido::InscricaoEmitente());
    P.Imp(42, 8, valor("BASE_ICMS"));
    P.Imp(42, 24, valor("IMPOSTO_ICMS"));
    P.Imp(42, 50, "0,00");
    P.Imp(42, 70, "0,00");
    P.Imp(42, 82, valor("TOTAL_PRODUTOS"));
    P.Imp(44, 8, valor("FRETE"));
    P.Imp(44, 24, "0,00");
    P.Imp(44, 50, "0,00");
    P.Imp(44, 70, valor("VALOR_TOTAL_IPI"));
    P.Imp(44, 82, valor("VALOR_TOTAL"));
    P.Imp(47, 4, D.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    P.Imp(47, 58, D.Texto("TIPO_FRETE"));
    P.Imp(47, 60, D.Texto("PLACA_VEICULO"));
    P.Imp(47, 75, D.Texto("CGC_TRANSPORTADORA"));
    P.Imp(49, 4, D.Texto("ENDERECO_TRANSPORTADORA"));
    P.Imp(49, 48, D.Texto("CIDADE_TRANSPORTADORA"));
    P.Imp(49, 71, D.Texto("UF_TRANSPORTADORA"));
    P.Imp(49, 75, D.Texto("INSCRICAO_ESTADUAL_TRANSP"));
    P.Imp(51, 10, U_Impressao_Nota_Devolucao_Zamborile::Volumes(D));
    P.Imp(51, 20, D.Texto("ESPECIE_VOLUMES"));
    P.Imp(51, 72, peso("PESO_BRUTO"));
    P.Imp(51, 85, peso("PESO_LIQUIDO"));
    const std::vector<std::string> declaracao = LinhasDeclaracao(U_NotaSaidaPedido::Declaracao());
    for (std::size_t i = 0; i < declaracao.size(); ++i)
        P.ImpF(53 + static_cast<int>(i), i == 0 ? 2 : 1, declaracao[i], c17);
    P.Imp(61, 5, D.NumeroTexto());
}

void Imprime(Devolucao& D, Chamada& C)
{
    // Has to come first: the property lookup and the text bound to the item query both depend on
    // it.
    const NotasDevolvidas notas = LeNotasDevolvidas(D.Id());
    // Done for the first return alone; later returns of the same call print the property found
    // then, or their customer's address if none was found.
    if (!C.propriedade_lida) {
        C.propriedade = LePropriedade(notas.propriedade);
        C.propriedade_lida = true;
    }
    Query itens("Q_ItensDevolucao", "Data_Base");
    itens.SQL().SetText(SqlItensPexadil());
    itens.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    itens.ParamByName("NOTAS_DEVOLVIDAS").SetAsString(TextoNotasDevolvidas(notas.numeros));
    itens.Open();
    Cabecalho(D, C.propriedade);
    ItensPexadil(D, itens, C.propriedade);
    Fechamento(D);
}

// A return not yet printed, of a note kind other than "T", takes the company's next number when
// the configuration leaves the forms uncontrolled.
bool SorteiaNumero(const Devolucao& D)
{
    return D.Texto("TIPO_NOTA") != "T" && !U_ImpressaoNotaAvulsa::FormularioControlado();
}

// The batches' product movements documented under the form number, and the return printed.
void MarcaLotes(Devolucao& D)
{
    // A single PL/SQL block sets the return's status, stamps the form number on the product
    // movements of its batches and commits, so the changes take effect together.
    Query bloco("Q_DocumentoLotes", "Data_Base");
    Adiciona(bloco, {"BEGIN ", std::string(" UPDATE ") + kEtiqueta + " talvo_ven.devolucao_cliente ",
                            "    SET situacao = 'I' ", "  WHERE id_devolucao_cliente = :id_devolucao_cliente; "});
    // A return without a number leaves its batches' documents as they are.
    if (D.numero != 0)
        Adiciona(bloco,
            {std::string(" FOR r IN (SELECT ") + kEtiqueta + " l.sequencial_conta_corrente ",
             "              FROM talvo_ven.devolucao_cliente_item_lote l, talvo_ven.devolucao_cliente_item i, ",
             "                   talvo_ven.devolucao_cliente_nota n ",
             "             WHERE l.id_devolucao_cliente_item = i.id_devolucao_cliente_item ",
             "               AND i.id_devolucao_cliente_nota = n.id_devolucao_cliente_nota ",
             "               AND n.id_devolucao_cliente = :id_devolucao_cliente) LOOP ",
             "   UPDATE talvo_ven.conta_corrente_produto ", "      SET documento = :nota ",
             "    WHERE sequencial_conta_corrente = r.sequencial_conta_corrente; ", " END LOOP; "});
    Adiciona(bloco, {"COMMIT;           ", "END;              "});
    bloco.ParamByName("id_devolucao_cliente").SetAsFloat(D.Id());
    // The :nota parameter exists only if the loop was added above, so both tests of the number
    // must stay alike.
    if (D.numero != 0)
        bloco.ParamByName("nota").SetAsString(FormatFloat("0", D.numero));
    bloco.ExecSQL();
}

}

void ImprimeNotaDevolucaoPexadil(Componente* Dono, TRDprint* Impressora)
{
    // The callbacks hold this object by reference, so it has to live until Executa returns.
    Chamada c;
    Layout l;
    l.consulta.etiqueta = kEtiqueta;
    l.consulta.etiqueta_inicio = false;
    l.consulta.etiqueta_devolucao = true;
    l.consulta.etiqueta_sequencia = true;
    l.sql_cabecalho = [](bool) { return U_Impressao_Nota_Devolucao_Brovenza::SqlCabecalhoBrovenza(true, false, true, kEtiqueta); };
    l.propriedade = false;
    l.pagina = {66, 140, Seis, S12cpp};
    l.setup_exigido = true;
    l.reimprime_numero_gravado = true;
    // Drawn only to be stored: the mark of the same transaction keeps it on the return.
    l.numero_formulario = [&c](Devolucao& D) -> std::optional<double> {
        // Set anew for the return at hand, so that the marking callback does not act on the result
        // of an earlier one.
        c.sorteado = SorteiaNumero(D);
        if (!c.sorteado)
            return std::nullopt;
        // A transaction already open is joined rather than started again; the number is drawn
        // inside it so that drawing and storing it are committed as one.
        if (!DataModule_Library->Database1.InTransaction())
            DataModule_Library->Database1.StartTransaction();
        return KitImpressao::RegraSeisDigitos(KitImpressao::ProximoNumeroFormulario(D.Numero("CODIGO_EMPRESA"), kEtiqueta));
    };
    l.imprime = [&c](Devolucao& D) { Imprime(D, c); };
    l.marca = [&c](Devolucao& D) {
        // Leaves the status and the batches' movements of a return already printed or cancelled
        // untouched.
        const std::string situacao = D.Texto("SITUACAO_DEVOLUCAO");
        if (situacao == "I" || situacao == "C")
            return;
        // The drawn number is stored only for an entry invoice neither printed nor cancelled; the
        // batches' block commits and gives the lock back in any case.
        const std::string entrada = D.Texto("SITUACAO");
        if (c.sorteado && entrada != "I" && entrada != "C")
            Marca(D);
        // Must follow Marca: the block ends with COMMIT, and a number stored after it would fall
        // outside the transaction in which it was drawn.
        MarcaLotes(D);
    };
    Executa(Dono, *Impressora, l);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_pexadil, U_Impressao_Nota_Devolucao_Pexadil::ImprimeNotaDevolucaoPexadil)
