/*
 * Prints bills by placing each field at a row and column of the window's RDPrintDup component, one
 * print job per row selected. Two forms share the helpers for amounts, due date and amount in
 * words, but each has its own selection, page routine and loop. The Brovenza loop composes the
 * page, then asks for the print setup and marks the title only once the job is closed; the Pexadil
 * loop first converts the amount by the title's index. Queries, texto1 to texto3 and the printer
 * belong to the window's print state, so a page routine relies on its caller having opened the job
 * and placed the cursor.
 */
#include "printouts/U_DuplicataComponente.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Duplicatas.h"

namespace U_DuplicataComponente {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }
// Two decimals with thousands separators, set against the right edge of the field: 1234.5 in a
// width of 10 is eight characters behind two blanks.
std::string Valor(double V, int Largura) { return Direita(FormatFloat(",0.00", V), Largura); }

// The layouts' own tax-number masks: the digits as a CPF or a CNPJ.
std::string FormataCPFDuplicataBrovenza(const std::string& Cgc) { return U_Duplicatas::CnpjCpf(Cgc, "F"); }
std::string FormataCNPJDuplicataBrovenza(const std::string& Cgc) { return U_Duplicatas::CnpjCpf(Cgc, "J"); }
std::string FormataCPFDuplicataPexadil(const std::string& Cgc) { return U_Duplicatas::CnpjCpf(Cgc, "F"); }
std::string FormataCNPJDuplicataPexadil(const std::string& Cgc) { return U_Duplicatas::CnpjCpf(Cgc, "J"); }

// The exported entry receives the address of a window pointer, not the window itself, so both
// levels must be valid here.
TF_Nota_Faturada& Janela(void* VariavelFormulario) { return **static_cast<TF_Nota_Faturada**>(VariavelFormulario); }

// The amount in words and 135 asterisks, in three pieces of 43, mapped and raised.
void ImprimeExtenso(TNotaFaturadaImpressao& I, double Valor_, int Linha, int Coluna)
{
    // Three pieces of 43 hold 129 characters, fewer than the 135 asterisks, so even the shortest
    // amount leaves no open space where words could be added.
    U_Duplicatas::Extenso(I, Valor_, " " + U_TALVO::ReplicaCaractere("*", 135), 43);
    const std::string* pecas[] = {&I.texto1, &I.texto2, &I.texto3};
    for (int i = 0; i < 3; ++i)
        I.RDPrintDup.Imp(Linha + i, Coluna, platform::text::UpperCase(U_TALVO::RemoveCaracteresEspeciais(*pecas[i])));
}

// A bill due on its issue date prints kContraApresentacao in place of the date. The comparison
// takes the whole date-time value, so a differing time of day counts as another date. A null due
// date skips it and goes to the field's own text.
std::string Vencimento(const Query& Q)
{
    const auto& vencimento = Q.FieldByName("data_vencimento");
    if (!vencimento.IsNull() && vencimento.AsDateTime() == Q.FieldByName("data_emissao").AsDateTime())
        return kContraApresentacao;
    return vencimento.AsString();
}

// Asks for the late-payment rate once per window and keeps the finished sentence in CondEspeciais.
// Later runs on the same window reuse it without a new question.
void CondicoesEspeciais(TF_Nota_Faturada& F)
{
    if (F.VerificouCondEspeciais)
        return;
    const std::string taxa = platform::ui::InputBox(kCondicoesEspeciais, "", kTaxaPadrao);
    // A blank answer gives an empty clause. Otherwise the rate replaces the marker as typed, so
    // "5,00%" yields "...PERMANEN.DE 5,00% AO MES". The marker is a capital %S, and the search is
    // not told to ignore case.
    F.CondEspeciais = platform::text::Trim(taxa).empty()
                          ? std::string()
                          : platform::text::StringReplace(kComissaoPermanencia, "%S", taxa, platform::text::rfReplaceAll);
    // Set after a blank answer as well, so declining the clause is remembered too.
    F.VerificouCondEspeciais = true;
}

// Opens the titles to print and only prepares the observations query, which ImprimeBrovenza opens
// again for each title.
void AbreTitulosBrovenza(TNotaFaturadaImpressao& I)
{
    Query& Q = I.Q_Impressao_Duplicata;
    Q.Close();
    // The left joins keep titles that lack a representative, a bank or a note; their columns
    // arrive null. PRACA_PAGAMENTO is joined from parts that vanish with their separator when
    // null: street "RUA A" number 10, no postal code, town RECIFE and state PE give "RUA A 10 -
    // RECIFE-PE".
    Q.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO, TR.DATA_EMISSAO,",
         "       DECODE(CT.IMPRESSAO_VENCIMENTO_FAT, 'O', TR.DATA_VENCIMENTO_ORIGINAL, TR.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       TR.VALOR, TR.DESCONTO, TR.DATA_DESCONTO, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, C.RAZAO_SOCIAL,",
         "       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CEP, C.CGC, C.TIPO_PESSOA, C.INSCRICAO_ESTADUAL,",
         "       DECODE(C.ENDERECO_COBRANCA, NULL, NULL, C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA)",
         "         || DECODE(C.CEP_COBRANCA, NULL, NULL, ' - CEP.' || C.CEP_COBRANCA)",
         "         || DECODE(C.CIDADE_COBRANCA, NULL, NULL, ' - ' || C.CIDADE_COBRANCA)",
         "         || DECODE(C.UF_COBRANCA, NULL, NULL, '-' || C.UF_COBRANCA)",
         "         PRACA_PAGAMENTO,",
         "       NVL(C.BAIRRO_COBRANCA, NVL(C.BAIRRO, ' - ')) BAIRRO_COBRANCA, C.CIDADE DESCRICAO, C.UF,",
         "       DECODE(R.CODIGO_REPRESENTANTE, NULL, NULL, R.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL) REPRESENTANTE,",
         "       DECODE(B.CODIGO_BANCO, NULL, NULL, B.CODIGO_BANCO || ' - ' || B.NOME) BANCO, TR.ABATIMENTO,",
         "       TO_CHAR(NS.DATA_SAIDA, 'DD') NOTA_DIA_SAIDA",
         "  FROM TALVO_FIN.TITULO_RECEBER TR",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = TR.CODIGO_CLIENTE",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA",
         "  CROSS JOIN TALVO.CONFIG_TALVO CT",
         "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = TR.CODIGO_REPRESENTANTE",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO",
         "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = TR.SEQUENCIAL_NOTA_SAIDA",
         " WHERE TR.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2)",
         "   AND TR.DATA_BAIXA IS NULL",
         " ORDER BY TR.SEQUENCIAL_TITULO_RECEBER"});
    Q.Open();
    // Closed before its text is replaced, and left closed, because the title number is not known
    // yet.
    I.Q_Titulo_Observacao.Close();
    I.Q_Titulo_Observacao.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4",
         "  FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"});
}

// True when two things hold for the title: it has a collection instruction whose CAMPO_MODIFICACAO
// is 'A', and some order item has a contractual discount above zero. The order may be the title's
// own or one tied to it through the relationship table.
bool AcordoComercial(double Titulo)
{
    Query q("Q_AcordoComercial", "Data_Base");
    q.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ 1 FROM TALVO_FIN.TITULO_RECEBER TR",
         " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIN.INSTRUCAO_TITULO IT",
         "                 JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
         "                WHERE IT.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER AND IC.CAMPO_MODIFICACAO = 'A')",
         "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO IP",
         "                WHERE IP.DESCONTO_CONTRATUAL > 0",
         "                  AND (IP.SEQUENCIAL_PEDIDO = TR.SEQUENCIAL_PEDIDO",
         "                       OR IP.SEQUENCIAL_PEDIDO IN (SELECT RTR.SEQUENCIAL_PEDIDO",
         "                                                    FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RTR",
         "                                                   WHERE RTR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER)))"});
    q.ParamByName("p_sequencial_titulo_receber").SetAsFloat(Titulo);
    q.Open();
    // The selected 1 is never read; whether a row came back is the whole answer.
    return !q.IsEmpty();
}

// Composes one page from the current row of Q_Impressao_Duplicata. The caller must have opened the
// job and opened Propriedade for that same title, or the page would mix two customers.
void ImprimeBrovenza(TNotaFaturadaImpressao& I, const std::string& CondEspeciais, const std::string& NotaAcordo,
                     Query& Propriedade)
{
    TRDprint& P = I.RDPrintDup;
    const Query& Q = I.Q_Impressao_Duplicata;
    const auto texto = [&](const char* campo) { return Q.FieldByName(campo).AsString(); };
    const auto numero = [&](const char* campo) { return Q.FieldByName(campo).AsFloat(); };
    // Picks field by field: the rural property's text when there is a row and the text is not
    // empty, otherwise the title's column named second. A property without a postal code thus
    // prints its own street with the customer's code.
    const auto daPropriedade = [&](const char* campo, const char* doTitulo) {
        const std::string t = Propriedade.IsEmpty() ? std::string() : Propriedade.FieldByName(campo).AsString();
        return t.empty() ? texto(doTitulo) : t;
    };
    const platform::text::DateTime emissao = Q.FieldByName("data_emissao").AsDateTime();
    int ano = 0, mes = 0, dia = 0;
    platform::text::DecodeDate(emissao, ano, mes, dia);
    P.Imp(7, 56, U_Duplicatas::DataPorExtenso(emissao));
    P.Imp(9, 7, platform::text::UpperCase(U_TALVO::MesExtenso(mes)));
    P.Imp(9, 22, FormatFloat("0000", ano));
    P.ImpF(11, 29, texto("numero_titulo"), comp17);
    P.Imp(11, 38, "R$");
    P.Imp(11, 41, Valor(numero("valor"), 10));
    P.ImpF(11, 53, texto("numero_titulo"), comp17);
    P.ImpF(11, 62, Vencimento(Q), comp12);
    if (numero("abatimento") > 0) {
        P.ImpF(13, 36, "R$ " + FormatFloat(",0.00", numero("abatimento")) + " " + NotaAcordo, comp17);
    } else if (numero("desconto") > 0) {
        P.Imp(13, 38, texto("desconto"));
        P.Imp(13, 60, texto("data_desconto"));
    }
    P.ImpF(14, 38, CondEspeciais, comp17);
    P.Imp(15, 39, texto("razao_social"));
    P.Imp(16, 39, daPropriedade("ENDERECO", "ENDERECO"));
    P.Imp(17, 39, daPropriedade("CIDADE", "descricao"));
    P.ImpF(17, 66, daPropriedade("CEP", "cep"), comp17);
    P.ImpF(17, 77, daPropriedade("UF", "uf") + " ", comp17);
    // Copy cuts the text to 70 characters, and the district below to 50, so that long values end
    // within their field.
    P.ImpF(18, 39, KitImpressao::Copy(texto("praca_pagamento"), 1, 70), comp17);
    P.ImpF(19, 39, KitImpressao::Copy(texto("bairro_cobranca"), 1, 50), comp17);
    // Any person type other than "J", an empty one included, is masked as a CPF.
    P.ImpF(20, 39,
           texto("tipo_pessoa") != "J" ? FormataCPFDuplicataBrovenza(texto("cgc")) : FormataCNPJDuplicataBrovenza(texto("cgc")),
           comp17);
    P.ImpF(20, 66, daPropriedade("INSCRICAO_PRODUTOR", "inscricao_estadual"), comp17);
    ImprimeExtenso(I, numero("valor"), 22, 38);
    // The day comes from a left-joined note, so it is empty for a title without one.
    if (!platform::text::Trim(texto("nota_dia_saida")).empty())
        P.Imp(31, 29, texto("nota_dia_saida"));
    P.Imp(32, 29, texto("descricao_especie_cobranca"));
    // The cut at 52 counts the label too: its 16 characters leave 36 for the representative.
    P.Imp(33, 29, KitImpressao::Copy("REPRESENTANTE.: " + texto("representante"), 1, 52));
    Query& O = I.Q_Titulo_Observacao;
    // Close, set the parameter, open: the query is reused from title to title and has to be run
    // again for this one.
    O.Close();
    O.ParamByName("sequencial_titulo_receber").SetAsFloat(numero("sequencial_titulo_receber"));
    O.Open();
    int linha = 13;
    for (O.First(); !O.Eof(); O.Next(), ++linha) {
        P.Imp(linha, 2, O.FieldByName("OBSERVACAO1").AsString());
        P.Imp(linha, 5, O.FieldByName("OBSERVACAO2").AsString());
        P.Imp(linha, 13, O.FieldByName("OBSERVACAO3").AsString());
        P.Imp(linha, 17, Direita(FormatFloat("0.00", O.FieldByName("OBSERVACAO4").AsFloat()), 10));
    }
}

// Opens the titles with the statement already in the query. If it finds none and the note's
// manifest counts as a dealer's, it swaps in the instalment statement and opens again. The swapped
// text stays in the query afterwards.
void AbreTitulosPexadil(TF_Nota_Faturada& F, TNotaFaturadaImpressao& I)
{
    Query& Q = I.Q_Impressao_Duplicata_Pexadil;
    Q.Close();
    Q.Open();
    if (!Q.IsEmpty())
        return;
    // Same count as for the forms written to a file: it uses the manifest of the note on which
    // Q_Nota_Fiscal stands.
    F.Q_VerificaZidovuve.Close();
    F.Q_VerificaZidovuve.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetAsFloat(F.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    F.Q_VerificaZidovuve.Open();
    // Without a positive count the query stays open and empty, and the caller's loop prints
    // nothing.
    if (F.Q_VerificaZidovuve.FieldByName("QUANTIDADE").AsFloat() <= 0)
        return;
    Q.Close();
    Q.SQL().SetText(I.Q_DuplicataSemTitulo.SQL().Text());
    Q.SQL().Add(U_Duplicatas::kFiltroNotas);
    Q.SQL().Add(U_Duplicatas::kOrdemNotas);
    Q.Open();
}

// The title's index on the note's emission day; 1 when the title has no index or the index no value.
double FatorIndice(Query& Indice, const platform::text::Variant& Titulo)
{
    Indice.Close();
    // Passed as a variant so that a null title number stays null; it then equals no row and the
    // factor is 1.
    Indice.ParamByName("p_sequencial_titulo_receber").SetValue(Titulo);
    Indice.Open();
    if (Indice.IsEmpty() || Indice.FieldByName("VALOR_INDICE").IsNull())
        return 1;
    // Only the first row is read, even if the title's orders lead to several notes.
    return Indice.FieldByName("VALOR_INDICE").AsFloat();
}

// Composes one page from the row of Q. Valor_ is the amount already multiplied by the index and is
// used both in figures and in words, so the two agree; the note's total is printed as stored.
void ImprimePexadil(TNotaFaturadaImpressao& I, const Query& Q, double Valor_)
{
    TRDprint& P = I.RDPrintDup;
    const auto texto = [&](const char* campo) { return Q.FieldByName(campo).AsString(); };
    const platform::text::DateTime emissao = Q.FieldByName("data_emissao").AsDateTime();
    P.Imp(7, 39, U_Duplicatas::DataPorExtenso(emissao));
    P.Imp(12, 3, "R$");
    P.Imp(12, 5, Valor(Q.FieldByName("valor_nota_saida").AsFloat(), 10));
    P.Imp(12, 16, texto("nota_saida"));
    P.Imp(12, 28, "R$");
    P.Imp(12, 30, Valor(Valor_, 10));
    P.Imp(12, 41, texto("numero_titulo"));
    P.ImpF(12, 53, Vencimento(Q), comp12);
    P.Imp(14, 28, texto("desconto"));
    P.ImpF(14, 43, "_", comp12);
    // The discount date's place is never left empty: a "_" stands there when the title has none.
    if (!texto("data_desconto").empty())
        P.Imp(14, 50, texto("data_desconto"));
    else
        P.ImpF(14, 50, "_", comp12);
    P.Imp(18, 27, texto("razao_social"));
    P.Imp(19, 27, texto("endereco_cobranca"));
    P.Imp(20, 27, texto("praca_pagamento"));
    P.ImpF(20, 63, texto("UF_Cobranca") + " ", comp17);
    P.Imp(21, 27, texto("praca_pagamento"));
    P.ImpF(21, 63, texto("CEP_Cobranca"), comp17);
    P.ImpF(22, 27,
           texto("tipo_pessoa") != "J" ? FormataCPFDuplicataPexadil(texto("cgc")) : FormataCNPJDuplicataPexadil(texto("cgc")),
           comp17);
    P.ImpF(22, 59, texto("inscricao_estadual"), comp17);
    ImprimeExtenso(I, Valor_, 24, 28);
    // The daily interest has a field of just 5 characters, enough for 99 and two decimals.
    P.Imp(30, 27, Valor(Q.FieldByName("mora_diaria").AsFloat(), 5));
    int ano = 0, mes = 0, dia = 0;
    // The issue date is split because the form has separate places for day, month and year: 5
    // March 2024 prints as 05, 03 and 2024.
    platform::text::DecodeDate(emissao, ano, mes, dia);
    P.Imp(32, 23, FormatFloat("00", dia));
    P.Imp(32, 29, FormatFloat("00", mes));
    P.Imp(32, 35, FormatFloat("0000", ano));
}

}

void ImprimeDuplicataBrovenza(void* VariavelFormulario)
{
    TF_Nota_Faturada& F = Janela(VariavelFormulario);
    TNotaFaturadaImpressao& I = U_Nota_Faturada_Impressao::Impressao(F);
    // Asked before the loop, so one answer serves all the titles of the run.
    CondicoesEspeciais(F);
    AbreTitulosBrovenza(I);
    // Prepared once and run again for each title with a new parameter. It returns no row for a
    // sale without a rural property, and the page then uses the customer's data.
    Query propriedade("Q_PropriedadeRural", "Data_Base");
    propriedade.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ PR.INSCRICAO_PRODUTOR, PR.ENDERECO, PR.CIDADE, PR.CEP, PR.UF",
         "  FROM TALVO_FIN.VENDA_PDV V",
         "  JOIN TALVO_COOP.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = V.ID_PROPRIEDADE_RURAL",
         " WHERE V.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber"});
    Query& Q = I.Q_Impressao_Duplicata;
    TRDprint& P = I.RDPrintDup;
    const JobGuard guarda(P);
    for (Q.First(); !Q.Eof(); Q.Next()) {
        const double titulo = Q.FieldByName("sequencial_titulo_receber").AsFloat();
        // The job must be open before ImprimeBrovenza places its first field.
        P.Abrir();
        const std::string notaAcordo = AcordoComercial(titulo) ? kAcordoComercial : "";
        propriedade.Close();
        propriedade.ParamByName("p_sequencial_titulo_receber").SetAsFloat(titulo);
        propriedade.Open();
        ImprimeBrovenza(I, F.CondEspeciais, notaAcordo, propriedade);
        // Setup comes after the page is composed. A refusal drops this job alone: the title stays
        // unmarked and the loop goes on to the next one.
        if (!P.Setup()) {
            P.Cancelar();
            continue;
        }
        P.Fechar();
        // Reached only when setup was accepted and the job closed, so a cancelled bill can be
        // selected again as not yet printed.
        U_Duplicatas::MarcaDuplicataImpressa(titulo);
    }
}

void ImprimeDuplicataPexadil(void* VariavelFormulario)
{
    TF_Nota_Faturada& F = Janela(VariavelFormulario);
    TNotaFaturadaImpressao& I = U_Nota_Faturada_Impressao::Impressao(F);
    AbreTitulosPexadil(F, I);
    Query indice("Q_ValorIndice", "Data_Base");
    // Asks the database for the index value on the note's issue date. The inner joins return
    // nothing for a title without an index or a linked order, which FatorIndice turns into 1.
    indice.SQL().SetStrings(
        {"SELECT /*PRG#4492*/ TALVO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, NS.DATA_EMISSAO) VALOR_INDICE",
         "  FROM TALVO_FIN.TITULO_RECEBER TR",
         "  JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = TR.CODIGO_INDICE",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RTR ON RTR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = RTR.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO",
         " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber"});
    Query& Q = I.Q_Impressao_Duplicata_Pexadil;
    TRDprint& P = I.RDPrintDup;
    const JobGuard guarda(P);
    for (Q.First(); !Q.Eof(); Q.Next()) {
        // The factor is fetched for each row: an amount of 200 with an index value of 1.5 prints
        // as 300, and without an index it stays 200.
        const double valor = platform::db::engine::DecimalProduct(
            Q.FieldByName("valor_duplicata").AsFloat(), FatorIndice(indice, Q.FieldByName("sequencial_titulo_receber").AsVariant()));
        P.Abrir();
        P.Setup();
        ImprimePexadil(I, Q, valor);
        P.Fechar();
    }
}

}

// Both exported entries hand the pointer on as received; Janela turns it into the window.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_duplicata_brovenza)
{
    U_DuplicataComponente::ImprimeDuplicataBrovenza(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_duplicata_pexadil)
{
    U_DuplicataComponente::ImprimeDuplicataPexadil(VariavelFormulario);
}
