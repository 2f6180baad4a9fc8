/*
 * Decides whether the rows picked on the console may go through an action. The row checks share
 * verificaSelecao, which walks the dataset with a RegraSelecao made of a row test and its
 * messages. A refusal shows a warning and calls Abort, so a normal return means the selection
 * passed. Cancelling a note chains several steps: notes with an occurrence are taken out, the rest
 * are tested, the SCAN mode is compared, and two flags held by the form are read last. The
 * remaining methods answer yes or no from a single value read from the database.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// The test is a plain function pointer, so a lambda with captures will not fit. A refusal reads
// antes, the refused numbers, then depois; vazia is shown when the dataset has no rows. The texts
// are held as bare pointers and must outlive the rule, as string literals do.
struct TF_eDoc::RegraSelecao {
    bool (*aceita)(Query& Linha);
    const char* antes;
    const char* depois;
    const char* vazia;
};

namespace {

std::string Situacao(Query& Linha)
{
    return Linha.FieldByName("SITUACAO").AsString();
}

// Only the first letter counts, so a longer value starting with A or C passes too, unlike in
// Autorizada, which wants exactly "A". The empty test comes first because an empty situation has
// no letter to compare.
bool AutorizadaOuCancelada(Query& Linha)
{
    const std::string s = Situacao(Linha);
    return !s.empty() && (s[0] == 'A' || s[0] == 'C');
}

bool Autorizada(Query& Linha)
{
    return Situacao(Linha) == "A";
}

// "D" and "P" pass only when the emission form is not 1: "P" with form 3 is accepted, "P" with
// form 1 refused. "A" passes without FORMA_EMISSAO being read.
bool AutorizadaOuContingencia(Query& Linha)
{
    const std::string s = Situacao(Linha);
    return s == "A" || ((s == "D" || s == "P") && Linha.FieldByName("FORMA_EMISSAO").AsInteger() != 1);
}

constexpr const char* kSelecioneNota = "Atenção! Selecione uma nota para prosseguir! ";
constexpr const char* kSelecioneCTe = "Atenção! Selecione uma CTe para prosseguir! ";

}

// Walks all rows before judging, so that one warning names every refused document: with 10 and 12
// refused out of 10, 11 and 12, the list reads "10,12". Returns how many rows have emission form
// 3, which the cancellation checks hand to verificaScan. The dataset is left at its end, so a
// later walk has to begin with First.
int TF_eDoc::verificaSelecao(Query& Selecao, const RegraSelecao& Regra)
{
    std::string recusadas;
    int contadas = 0;
    int scan = 0;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next(), ++contadas) {
        if (!Regra.aceita(Selecao))
            recusadas += (recusadas.empty() ? "" : ",") + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString();
        // FindField, unlike FieldByName, lets a dataset without this column through; its rows then
        // add nothing to the count.
        const auto* forma = Selecao.FindField("FORMA_EMISSAO");
        scan += forma && forma->AsInteger() == 3;
    }
    if (!recusadas.empty()) {
        MessageDlg(Regra.antes + recusadas + Regra.depois, MsgDlgType::Warning, mbOK);
        // Abort leaves by exception, so neither the empty test nor the caller's next step runs
        // after a refusal.
        Abort();
    }
    if (contadas == 0) {
        MessageDlg(Regra.vazia, MsgDlgType::Warning, mbOK);
        Abort();
    }
    return scan;
}

// The count returned by verificaSelecao is dropped here and in the e-mail and printing checks,
// since only cancelling depends on the current emission mode.
void TF_eDoc::verificaSelecaoExportaXml(Query& Selecao)
{
    verificaSelecao(Selecao, {AutorizadaOuCancelada, "A(s) nota(s) ",
                              " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas "
                              "fiscais Autorizadas ou Canceladas! ",
                              kSelecioneNota});
}

void TF_eDoc::verificaSelecaoReenviarEmail(Query& Selecao)
{
    verificaSelecao(Selecao, {AutorizadaOuCancelada, "Para a(s) nota(s) ",
                              " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
                              "notas fiscais Autorizadas ou Canceladas! ",
                              kSelecioneNota});
}

void TF_eDoc::verificaSelecaoExportaXMLCTe(Query& Selecao)
{
    verificaSelecao(Selecao, {AutorizadaOuCancelada, "A(s) CTe(s) ",
                              " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes "
                              "Autorizadas ou Canceladas! ",
                              kSelecioneCTe});
}

void TF_eDoc::verificaSelecaoReenviarEmailCTe(Query& Selecao)
{
    verificaSelecao(Selecao, {AutorizadaOuCancelada, "Para a(s) cte(s) ",
                              " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
                              "CTes Autorizadas ou Canceladas! ",
                              kSelecioneCTe});
}

void TF_eDoc::verificaSelecaoAutorizada(Query& Selecao)
{
    verificaSelecao(Selecao, {AutorizadaOuContingencia, "Não é permitido a impressão dos Documentos da(s) nota(s) ",
                              " pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou "
                              "Emitidas em Contingência! ",
                              kSelecioneNota});
}

// Takes the count of form 3 rows from verificaSelecao. With 2 such rows and the current form at 1
// the action stops; with the current form at 3 it goes on. With a count of 0 the current form is
// not even read.
void TF_eDoc::verificaScan(int Scan, const char* Documento)
{
    if (Scan > 0 && lerFormaEmissaoNFe().codigo != 3) {
        MessageDlg(std::string("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe ") + Documento +
                       " selecionada transmitida em Contigência SCAN ",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
}

// The query selects the constant 1, which is never null, so a null answer means that the join
// found no row. True therefore means that the note has at least one occurrence item.
bool TF_eDoc::VerificaBO(int AID_NFe)
{
    return !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS",
                                    "  JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B ON B.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
                                    " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA"},
                                   {{"ID_NOTA", platform::text::Variant(AID_NFe)}})
                .IsNull();
}

// Takes its notes from the CLAUSULA_IN rows under CHAVE 9, which must be filled before the call.
// True means that none of them has a title with DATA_BAIXA empty; an empty list gives true as
// well.
bool TF_eDoc::semTitulosEmAberto()
{
    return U_TALVO::PrimeiroValor(
               {"SELECT 1 FROM TALVO_FIN.TITULO_RECEBER T",
                "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
                " WHERE T.DATA_BAIXA IS NULL",
                "   AND R.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)"})
        .IsNull();
}

// A note with a return occurrence is announced and left out of the batch: it is neither
// checked nor cancelled, and the others go on.
void TF_eDoc::retirarNotasComOcorrencia(Query& Selecao)
{
    // The ids are gathered first and deleted after the walk, so the dataset is not changed while
    // it is being read.
    std::vector<double> retiradas;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        const int id = Selecao.FieldByName("ID_NOTA_FISCAL").AsInteger();
        if (!VerificaBO(id))
            continue;
        MessageDlg("Nota fiscal [" + platform::text::FormatFloat("00000000", Selecao.FieldByName("NUMERO_DOCUMENTO").AsFloat()) +
                       "] \rcontem Ocorrencia de Devolução não podendo ser cancelada!",
                   MsgDlgType::Information, mbOK);
        retiradas.push_back(id);
    }
    // With nothing to take out, the dataset is neither closed nor reopened.
    if (retiradas.empty())
        return;
    for (const double id : retiradas)
        platform::db::WithQuery("Data_Base", [id](Query& q) {
            // CHAVE 1 is the list that holds the selected notes here; the dataset is reopened
            // afterwards so that the checks that follow work on what is left of it.
            q.SQL().Add("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = :ID");
            q.ParamByName("ID").SetValue(platform::text::Variant(id));
            q.ExecSQL();
        });
    Selecao.Close();
    Selecao.Open();
}

// The notes with an occurrence must go first, or they would be tested along with the rest. If that
// empties the selection, verificaSelecao stops with the request to select a note. Refusals leave
// through Abort, so the only value returned is true.
bool TF_eDoc::verificaSelecaoCancelamento(Query& Selecao)
{
    retirarNotasComOcorrencia(Selecao);
    verificaScan(verificaSelecao(Selecao, {Autorizada, "Não é permitido o cancelamento da(s) nota(s) ",
                                           " pois somente é permitido o cancelamento de notas fiscais Autorizadas! ",
                                           kSelecioneNota}),
                 "NFe");
    // Both flags are only read here, so they must be set before the call. When both are on, the
    // first message is shown and Abort ends the method before the second.
    const std::pair<bool, const char*> bloqueios[] = {
        {V_ValidaSigSifApuracaoFechamentoAbate,
         "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja "
         "necessário reabra a apuração.!"},
        {V_ExistGuiaRecolhimento,
         "Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
         "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
         "cancelamento."},
    };
    for (const auto& [bloqueia, mensagem] : bloqueios)
        if (bloqueia) {
            MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
            Abort();
        }
    return true;
}

// Unlike the check for notes, this one takes no rows out and does not look at the two blocking
// flags.
void TF_eDoc::verificaSelecaoCancelamentoCTe(Query& Selecao)
{
    verificaScan(verificaSelecao(Selecao, {Autorizada, "Não é permitido o cancelamento da(s) CTe(s) ",
                                           " pois somente é permitido o cancelamento de CTe Autorizadas! ",
                                           kSelecioneCTe}),
                 "CTe");
}

// All in typing, or at least one cancelled.
void TF_eDoc::verificaSelecaoObservacoes(Query& Selecao)
{
    int contadas = 0;
    bool todasDigitacao = true;
    bool algumaCancelada = false;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next(), ++contadas) {
        todasDigitacao = todasDigitacao && Situacao(Selecao) == "D";
        algumaCancelada = algumaCancelada || Situacao(Selecao) == "C";
    }
    // "D", "D" passes and "D", "A" is refused, while "A", "C" passes because of the cancelled one.
    if (!todasDigitacao && !algumaCancelada) {
        MessageDlg("Somente é permitido alterar observações de notas fiscais em digitaçao!", MsgDlgType::Warning, mbOK);
        Abort();
    }
    // An empty selection gets past the test above because todasDigitacao starts as true, so it
    // needs this test of its own.
    if (contadas == 0) {
        MessageDlg("Selecione uma nota para prosseguir!", MsgDlgType::Warning, mbOK);
        Abort();
    }
}

// Counts the lots of the purchase order whose date has a SIGSIF record with FECHAMENTO_DATA filled
// and a SITUACAO other than 'A'. NVL turns a null SITUACAO into a blank so that it counts as
// closed; comparing null directly would leave that lot out.
bool TF_eDoc::possuiApuracaoSigSifFechada(double id_ordem_compra_gado)
{
    const Variant lotes = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(LA.ID_LOTE_ABATE)",
         "  FROM TALVO_PEC.ACERTO A",
         "  JOIN TALVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO",
         "  JOIN TALVO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = AL.ID_LOTE_ABATE",
         " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
         "   AND EXISTS (SELECT 1",
         "                 FROM TALVO_PCP.SIGSIF_APURACAO_ABATE S",
         "                 JOIN TALVO_PCP.SIGSIF_APURACAO_ABATE_LOTE SL",
         "                   ON SL.ID_SIGSIF_APURACAO_ABATE = S.ID_SIGSIF_APURACAO_ABATE",
         "                WHERE S.DATA_ABATE = LA.DATA",
         "                  AND SL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE",
         "                  AND S.FECHAMENTO_DATA IS NOT NULL",
         "                  AND NVL(S.SITUACAO, ' ') <> 'A')"},
        {{"ID_ORDEM_COMPRA_GADO", Variant(id_ordem_compra_gado)}});
    return !lotes.IsNull() && lotes.AsInteger() > 0;
}

// The company's parameter is asked first: when it has no row, or its value is not 1, the answer is
// false and the guides are not counted. COUNT(NUMERO_GUIA) passes over rows whose guide number is
// null.
bool TF_eDoc::existeGuiaRecolhimento(double id_ordem_compra_gado, const Variant& codigo_empresa)
{
    const Variant informa = U_TALVO::PrimeiroValor({"SELECT NVL(INFORMAR_GUIA_RECOLHIMENTO, 0)",
                                                    "  FROM TALVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO",
                                                    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                                   {{"CODIGO_EMPRESA", codigo_empresa}});
    if (informa.IsNull() || informa.AsInteger() != 1)
        return false;
    const Variant guias = U_TALVO::PrimeiroValor({"SELECT COUNT(NUMERO_GUIA)",
                                                  "  FROM TALVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS",
                                                  " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"},
                                                 {{"ID_ORDEM_COMPRA_GADO", Variant(id_ordem_compra_gado)}});
    // No null test is needed here: a COUNT without grouping returns one row even when nothing
    // matches.
    return guias.AsInteger() > 0;
}
