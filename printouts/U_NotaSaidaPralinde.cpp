/*
 * Prints an outgoing invoice on a pre-printed form, one printer job per note, breaking a long body
 * over several pages. ImprimeNota drives a note: heading, body rows, then the closing blocks, with
 * AtualizaSerie called last. One Estado passes through the body and the closing by reference, and
 * the page count the body leaves in it decides whether the closing prints a sheet number. In the
 * body, VerificaQuebraPagina has to run before a row is printed, because it both turns the page
 * and moves to the line that row goes on.
 */
#include "printouts/U_NotaSaidaPralinde.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <algorithm>

namespace U_NotaSaidaPralinde {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;

std::string CnpjTransportadora(const std::string& Numero, const std::string& TipoPessoa)
{
    // A mask needs a digit and a kind of exactly "J" or "F", so a full number with an empty kind
    // also comes back unchanged.
    const bool digitos = std::any_of(Numero.begin(), Numero.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitos || (TipoPessoa != "J" && TipoPessoa != "F"))
        return Numero;
    std::string texto = Numero;
    std::string formatado;
    if (TipoPessoa == "J")
        U_TALVO::FormataCNPJ(texto, formatado);
    else
        U_TALVO::FormataCPF(texto, formatado);
    return formatado;
}

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

std::string Dinheiro(double Valor) { return FormatFloat(kDinheiro, Valor); }
std::string PreencheEsquerda(const std::string& Texto, int Largura) { return KitImpressao::RetRec(Texto, Largura); }

// One note's pages: the current line, the body lines counted, the page breaks left and the
// total carried from page to page.
struct Estado {
    Nota& N;
    int linha = 18;
    // Starts as the item row count and grows by one per carriage return in a body observation, so
    // that a few rows with long texts can still pass the 17-line limit.
    int n = 0;
    int paginas = 0;
    int quebras = 0;
    // Raised just before a foot is printed, so the first foot reads sheet 1.
    int pagina = 0;
    // Leaves out the carried-total lines, which are not counted as body lines.
    int na_pagina = 0;
    // Whole cents keep the running sum exact where adding doubles would drift.
    std::int64_t total = 0;  // cents
    bool transporte = false;
    // Becomes 1 once a page has opened with the carried total, cutting the rows it can take from
    // 17 to 16.
    int transportado = 0;
};

// A continuation page has its issue date two columns further right and leaves out the seal line.
void Cabecalho(Nota& N, bool Continuacao)
{
    TRDprint& P = N.P;
    P.ImpF(3, 103, "XX", comp12);
    P.ImpF(3, 144, N.NumeroFormulario(), expandido);
    P.ImpF(8, 1, KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), comp17);
    P.Imp(8, 56, N.NaturezaPontuada());
    P.Imp(11, 1, N.Texto("NOME_CLIENTE"));
    P.Imp(11, 104, N.CnpjDestinatario());
    P.Imp(11, Continuacao ? 148 : 146, N.Texto("DATA_EMISSAO"));
    N.ImprimeCampos({{13, 1, "ENDERECO_CLIENTE"}, {13, 80, "BAIRRO_CLIENTE"}, {13, 124, "CEP_CLIENTE"},
                     {13, 146, "DATA_SAIDA"}, {15, 1, "CIDADE_CLIENTE"}, {15, 66, "FONE_CLIENTE"},
                     {15, 97, "UF_CLIENTE"}});
    P.Imp(15, 106, N.InscricaoDestinatario());
    const std::string selo = N.LinhaSelo();
    if (!Continuacao && !selo.empty())
        P.Imp(16, 10, selo);
}

// Printed on continued pages through RodapeContinua and on the last page through Fechamento, so it
// must not depend on the totals block.
void Canhoto(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(63, 40, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 60));
    P.Imp(63, 105, "Valor Total: " + Dinheiro(N.Numero("VALOR_TOTAL")));
    P.ImpF(63, 144, N.NumeroFormulario(), expandido);
}

std::string Folha(int Pagina, int Paginas) { return "Folha " + FormatFloat("00", Pagina) + " / " + FormatFloat("00", Paginas); }

// The foot of a page the note goes on from: asterisks in every box.
void RodapeContinua(Estado& E)
{
    // These positions follow the boxes that Totais fills on the last page; a box moved there has
    // to be moved here as well.
    TRDprint& P = E.N.P;
    P.Imp(39, 12, kPortariaCAT);
    for (int linha : {42, 44})
        for (int coluna : {12, 44, 80, 110, 138}) P.Imp(linha, coluna, "******");
    struct Caixa { int linha, coluna, tamanho; };
    for (const Caixa c : {Caixa{47, 2, 16}, {47, 94, 2}, {47, 102, 8}, {47, 128, 8}, {49, 2, 16}, {49, 82, 16},
                          {49, 120, 3}, {49, 128, 9}, {51, 5, 3}, {51, 20, 5}, {51, 116, 7}, {51, 142, 7}})
        P.Imp(c.linha, c.coluna, std::string(static_cast<std::size_t>(c.tamanho), '*'));
    P.Imp(59, 2, Folha(E.pagina, E.paginas) + " - Continua...");
    Canhoto(E.N);
}

void VerificaQuebraPagina(Estado& E)
{
    TRDprint& P = E.N.P;
    // The second test keeps a body of exactly 17 lines on one page, with no carried total.
    if (E.na_pagina >= kLinhasPagina - E.transportado && E.n > kLinhasPagina) {
        E.transporte = true;
        ++E.linha;
        // The total does not yet hold the row about to be printed, because CorpoDaNota adds a
        // row's value after printing it.
        P.Imp(E.linha, 28, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(E.total)));
        if (E.quebras != 0) {
            ++E.pagina;
            RodapeContinua(E);
            P.Novapagina();
            Cabecalho(E.N, true);
            E.linha = 18;
            --E.quebras;
            E.na_pagina = 0;
        }
    }
    // This step is taken with or without a break; it gives the coming row its line.
    ++E.linha;
    if (E.transporte && E.total > 0) {
        P.Imp(E.linha, 10, kDeTransporte + Dinheiro(platform::text::FromCents(E.total)));
        E.transportado = 1;
        E.transporte = false;
        ++E.linha;
    }
}

// An empty piece prints nothing, but its line has already been taken by the caller, so blank lines
// in the text stay blank on paper.
void ImprimeLinhaCorpo(Estado& E, std::string& Pendente)
{
    if (!Pendente.empty())
        E.N.P.Imp(E.linha, 1, Pendente);
    Pendente.clear();
}

// Cuts the text at carriage returns and drops line feeds. Called with the line at 20, "A\r\nB"
// prints A on 20 and B on 21.
void ImprimeObservacaoLinhas(Estado& E, const std::string& Texto)
{
    std::string pendente;
    // CorpoDaNota has already advanced the line for this row, and the loop advances it again for
    // the first piece; without this step a line would be skipped.
    --E.linha;
    for (char c : Texto) {
        if (c == '\r') {
            VerificaQuebraPagina(E);
            ++E.na_pagina;
            // The row itself is already counted in n, so only the returns are added: two pieces
            // parted by one return count as two lines.
            ++E.n;
            ImprimeLinhaCorpo(E, pendente);
        } else if (c != '\n') {
            pendente += c;
        }
    }
    // Text after the last return gets its line here, without a page check; a text ending in a
    // return leaves nothing to print.
    if (!pendente.empty()) {
        ++E.na_pagina;
        ++E.linha;
        ImprimeLinhaCorpo(E, pendente);
    }
}

void LinhaProduto(Estado& E, Query& I)
{
    TRDprint& P = E.N.P;
    const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
    const std::string unidade = I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
    const int l = E.linha;
    P.Imp(l, 2, KitImpressao::RetRec(FormatFloat("#######", campo("CODIGO_PRODUTO")), 7));
    std::string descricao = KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40);
    // For goods in KG the quantity moves into the description, because the quantity column below
    // shows the net weight instead.
    if (unidade == "KG")
        descricao += " - " + FormatFloat("00#.###", campo("QUANTIDADE"));
    P.Imp(l, 14, descricao);
    P.Imp(l, 70, KitImpressao::Copy(I.FieldByName("CODIGO_CLASSIFICACAO").AsString(), 1, 4));
    P.Imp(l, 77, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, 85, KitImpressao::Copy(unidade, 1, 3));
    if (unidade == "KG")
        P.Imp(l, 91, PreencheEsquerda(FormatFloat("#,###,###.000", campo("PESO_LIQUIDO")), 12));
    else if (campo("QUANTIDADE") != 0)
        P.Imp(l, 94, PreencheEsquerda(FormatFloat("00#.###", campo("QUANTIDADE")), 7));
    P.Imp(l, 106, KitImpressao::RetRec(FormatFloat("###,###,##0.0000", campo("VALOR_UNITARIO")), 10));
    P.Imp(l, 126, KitImpressao::RetRec(Dinheiro(campo("TOTAL_ITEM")), 10));
    P.Imp(l, 140, FormatFloat("#0.0", campo("ALIQUOTA_ICMS")));
}

void CorpoDaNota(Estado& E)
{
    Query& I = E.N.I.Q_Item_Nota;
    E.n = E.N.AbreItens(E.N.I.Q_Item_Nota_Frig.SQL().Text());
    // Rounds up: 17 rows give 1 page, 18 give 2, and no rows give 0.
    E.paginas = (E.n + kLinhasPagina - 1) / kLinhasPagina;
    // One break is used up per page turned, so 18 product rows use one of their two.
    E.quebras = E.paginas;
    for (I.First(); !I.Eof(); I.Next()) {
        VerificaQuebraPagina(E);
        // The order of tests matters: a row with a product code prints as a product even if it has
        // an observation, and a row with neither prints its description and any positive value.
        if (!I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            ++E.na_pagina;
            LinhaProduto(E, I);
        } else if (!I.FieldByName("OBSERVACAO_CORPO").IsNull()) {
            ImprimeObservacaoLinhas(E, I.FieldByName("OBSERVACAO_CORPO").AsString());
        } else {
            ++E.na_pagina;
            E.N.P.Imp(E.linha, 14, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
            if (I.FieldByName("TOTAL_ITEM").AsFloat() > 0)
                E.N.P.Imp(E.linha, 126, KitImpressao::RetRec(Dinheiro(I.FieldByName("TOTAL_ITEM").AsFloat()), 10));
        }
        E.total += platform::text::ToCents(I.FieldByName("TOTAL_ITEM").AsFloat());
    }
}

// A fiscal observation in up to three slices of 152 characters, one line each.
void ImprimeObservacaoFaixas(Estado& E, const std::string& Texto)
{
    // Lines are joined before the cut, so the limit of 456 characters applies to the running text
    // and not to its original lines.
    const std::string faixas = KitImpressao::Copy(U_TALVO::JuntaLinhas(Texto), 1, 3 * 152);
    E.linha = KitImpressao::ImprimeFatias(E.N.P, E.linha, 1, faixas, 152, {});
}

void Totais(Nota& N)
{
    TRDprint& P = N.P;
    N.AbreParametros();
    N.CaixasTotais(42, 44, {12, 44, 80, 110, 138});
    N.ImprimeCampos({{47, 1, "RAZAO_SOCIAL_TRANSPORTADORA"}, {47, 94, "TIPO_FRETE"}});
    P.ImpF(47, 102, N.Texto("PLACA_VEICULO"), comp12);
    P.Imp(47, 128, CnpjTransportadora(N.Texto("CGC_TRANSPORTADORA"), N.Texto("TIPO_PESSOA_TRANSP")));
    N.ImprimeCampos({{49, 1, "ENDERECO_TRANSPORTADORA"}, {49, 82, "CIDADE_TRANSPORTADORA"},
                     {49, 120, "UF_TRANSPORTADORA"}, {49, 128, "INSCRICAO_ESTADUAL_TRANSP"}});
    if (N.Numero("QUANTIDADE_VOLUMES") != 0)
        P.Imp(51, 5, N.Texto("QUANTIDADE_VOLUMES"));
    N.ImprimeCampos({{51, 20, "ESPECIE_VOLUMES"}, {51, 54, "MARCA"}});
    P.Imp(51, 116, FormatFloat("###.00", N.Numero("PESO_BRUTO")));
    P.Imp(51, 142, FormatFloat("###.00", N.Numero("PESO_LIQUIDO")));
    P.Imp(52, 30, "Pedido No. - " + N.Texto("NUMERO_PEDIDO"));
}

// The ICMS of the note by nature of operation, from line 54.
void ResumoImpostos(Estado& E)
{
    E.N.P.Imp(54, 1, KitImpressao::kCabecalhoResumoIcms);
    E.linha = U_NotaSaidaBlocos::ResumoICMS(E.N, 54, {1, 10, 23, 48, 65, 22});
}

// An export customer's contract and the order's observation in up to five slices of 79.
void BlocoExportacao(Estado& E)
{
    Nota& N = E.N;
    Query contrato("Q_Contrato", "Data_Base");
    contrato.SQL().AddStrings({"SELECT TALVO_PCP.NUMERO_CONTRATO(N.SEQUENCIAL_NOTA_SAIDA) NUMERO_CONTRATO",
                               "  FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :seq_nota_saida"});
    contrato.ParamByName("seq_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    contrato.Open();
    N.P.Imp(52, 60, contrato.FieldByName("NUMERO_CONTRATO").AsString());
    Query observacao("Q_ObservacaoPedido", "Data_Base");
    observacao.SQL().Add("SELECT REPLACE(OBSERVACAO_NOTA, CHR(13), '') OBSERVACAO FROM TALVO_VEN.PEDIDO"
                         " WHERE SEQUENCIAL_PEDIDO = :sequencial");
    observacao.ParamByName("sequencial").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    observacao.Open();
    if (!observacao.IsEmpty()) {
        const std::string texto = U_TALVO::JuntaLinhas(
            U_TALVO::RemoveCaracteresEspeciais(observacao.FieldByName("OBSERVACAO").AsString()));
        KitImpressao::ImprimeFatias(N.P, 54, 1, KitImpressao::Copy(texto, 1, 5 * 79), 79, {});
    }
    E.linha = 58;
}

// Up to eight of the note's fiscal classifications, four a line.
void Classificacoes(Estado& E)
{
    ++E.linha;
    U_NotaSaidaBlocos::Classificacoes(E.N, E.linha, {1, 18, 34, 50}, 8);
}

void Fechamento(Estado& E)
{
    Nota& N = E.N;
    // Fixed position below the body, wherever the last row ended.
    E.linha = 37;
    Query& observacao = N.AbreObservacao(N.I.sql_Observacao_MetodoC);
    // Observations are printed only when the products total and the ICMS base differ in cents.
    if (!platform::text::SameCents(N.Numero("TOTAL_PRODUTOS"), N.Numero("BASE_ICMS")))
        for (observacao.First(); !observacao.Eof(); observacao.Next())
            ImprimeObservacaoFaixas(E, observacao.FieldByName("OBSERVACAO").AsString());
    if (E.paginas > 1)
        N.P.Imp(39, 12, kPortariaCAT);
    Totais(N);
    // An empty state selects the export block. With a state and a non-zero base percentage neither
    // block is printed, and the line stays where the observations left it.
    if (N.Texto("UF_CLIENTE").empty())
        BlocoExportacao(E);
    else if (U_NotaSaidaBlocos::PercentualBase(N) == 0)
        ResumoImpostos(E);
    if (E.paginas > 1) {
        // Below the lower block's last line when that block's text stands where it would go.
        if (!platform::text::Trim(N.P.Paginas().back().TextAt(E.linha, 2, 13)).empty())
            ++E.linha;
        N.P.Imp(E.linha, 2, Folha(E.paginas, E.paginas));
    }
    Classificacoes(E);
    Canhoto(N);
}

// A new Estado per note keeps lines, page counts and carried totals from leaking into the next
// one.
void ImprimeNota(Nota& N)
{
    Estado e{N};
    Cabecalho(N, false);
    CorpoDaNota(e);
    Fechamento(e);
    U_ImpressaoNotaSaida::AtualizaSerie(N);
}

}

void ImprimeNotaSaidaPralinde(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Dialogo;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorNota;
    v.numero_da_nota = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v,
        U_ImpressaoNotaSaida::Formulario160,
        ImprimeNota);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_pralinde)
{
    U_NotaSaidaPralinde::ImprimeNotaSaidaPralinde(VariavelFormulario);
}
