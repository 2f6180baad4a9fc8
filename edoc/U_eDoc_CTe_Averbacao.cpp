/*
 * Sends CT-e to the insurer for endorsement or cancellation and writes the replies to the
 * database. A button click gathers the ticked CT-e, handles them one by one, then makes a second
 * pass over cancelled CT-e whose insurance is still pending. Both passes lean on the id list held
 * under key 1, so the ticks are saved beforehand and put back at the end. The situation on the row
 * chooses between endorsement and cancellation, and the kind of reply chooses what is stored. The
 * writes are committed one at a time, so a failure leaves the earlier ones in place.
 */
#include "edoc/U_AverbacaoSeguro.h"
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/StringList.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// One statement of the endorsement's writes, committed by itself.
void Executa(const std::vector<const char*>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "Q_GravaAverbacao", "Data_Base");
    for (const char* l : Linhas)
        q.SQL().Add(l);
    // Binding by name lets one entry serve a placeholder that appears twice, as :ID_CTE does in
    // the update of CTE_VIAGEM_PEDIDO_SEGURO.
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// The MDF-e insurance row (or its endorsement row) that the CT-e's MDF-e carry for the number.
Variant PrimeiroMDFe(const std::vector<std::string>& Linhas, double IdCte, const std::string& Numero)
{
    // Both statements passed in use these two placeholders, and their callers read a null result
    // as no matching row.
    return U_TALVO::PrimeiroValor(Linhas, {{"ID_CTE", Variant(IdCte)}, {"NUMERO_AVERBACAO", Variant(Numero)}});
}

}

// Builds two buttons that share one handler and loads the SQL of three queries. It must run once
// per form, because the SQL lines are appended to whatever the queries already hold.
void TF_eDoc::CriaControlesAverbacao()
{
    // The addresses of the form's button pointers are listed, so the loop can store each new
    // button in its own member.
    const std::pair<Button**, TabSheet*> botoes[] = {{&btnAverbarSeguro, TabSheetViagem},
                                                    {&btnAverbarSeguroManual, TabSheetCTe}};
    for (const auto& [botao, pagina] : botoes) {
        *botao = new Button(this, botao == &btnAverbarSeguro ? "btnAverbarSeguro" : "btnAverbarSeguroManual", pagina);
        (*botao)->Caption = "Averbar Seguro";
        (*botao)->Left = 160;
        (*botao)->Top = 186;
        (*botao)->Width = 120;
        (*botao)->Height = 25;
        (*botao)->OnClick = [this](Component* s) { btnAverbarSeguroClick(s); };
    }
    // MIN keeps one insurance row per CT-e, so a CT-e with several pending rows comes up once. The
    // day limit counts whole days since issue: with NUMERO_DIA_ENVIO at 5, a CT-e issued five days
    // ago still qualifies and one issued six days ago does not.
    Q_CtePendenteAverbacaoSeguro.SQL().AddStrings(
        {"SELECT C.*, S.ID_CTE_SEGURO",
         "  FROM TALVO_FIS.CTE C",
         "  JOIN TALVO_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (",
         "       SELECT MIN(X.ID_CTE_SEGURO) FROM TALVO_FIS.CTE_SEGURO X",
         "         JOIN TALVO_FIS.SEGURADORA G ON G.ID_SEGURADORA = X.ID_SEGURADORA",
         "        WHERE X.ID_CTE = C.ID_CTE AND X.RESPONSAVEL_SEGURO = 4 AND X.SITUACAO_AVERBACAO = 'P'",
         "          AND X.XML_RETORNO_AVERBACAO IS NOT NULL AND G.BO_ENVIAR_AVERBACAO_PENDENTE = 1",
         "          AND G.NUMERO_DIA_ENVIO >= TRUNC(TRUNC(SYSDATE) - TRUNC(C.DATA_EMISSAO)))",
         " WHERE C.SITUACAO = 'C'"});
    // The COMMIT sits inside the block, so one ExecSQL both inserts the row and makes it
    // permanent.
    Q_insereAverbacao.SQL().AddStrings(
        {"BEGIN", "  INSERT INTO TALVO_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO)",
         "  VALUES (TALVO_FIS.SQ_MDFE_SEGURO_AVERBACAO.NEXTVAL, :id_mdfe_seguro, :numero_averbacao);", "  COMMIT;", "END;"});
    Q_ExcluiAverbacao.SQL().AddStrings({"BEGIN", "  DELETE FROM TALVO_FIS.MDFE_SEGURO_AVERBACAO",
                                        "   WHERE ID_MDFE_SEGURO_AVERBACAO = :id_mdfe_seguro_averbacao;", "  COMMIT;",
                                        "END;"});
}

// Runs the endorsement for the selected CT-e without asking for their status first. Errors end up
// in the progress log, while an abort passes through to the caller.
void TF_eDoc::btnAverbarSeguroClick(Component*)
{
    // Tested ahead of the try block, before the log is cleared, so a refused run leaves the
    // previous log on screen.
    if (FSemControle) {
        MessageDlg("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle.",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    try {
        RichProgresso->Clear();
        exibirLog("Iniciando processo de Averbação Seguro CTe...", clBlack);
        averbarSeguroCTe(selecionarCTe(), false);
    } catch (const platform::db::EAbort&) {
        // An abort is a deliberate stop, so it is passed on and not logged in red as an error.
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
}

// A failure stops the run at its CT-e and is logged in red; the CT-e ticked are ticked again.
void TF_eDoc::averbarSeguroCTe(Query& lista, bool consultarStatus)
{
    // The pending cancellations replace the selection under key 1: the ticks are kept first.
    std::vector<double> marcados;
    for (lista.First(); !lista.Eof(); lista.Next())
        marcados.push_back(lista.FieldByName("ID_CTE").AsFloat());
    try {
        if (consultarStatus && !marcados.empty())
            consultarStatusCTe();
        processarAverbacoesCTe(lista);
        // The argument is evaluated only after the first pass has ended, so key 1 is not replaced
        // while the ticked CT-e are being handled. If the first pass throws, this second one is
        // skipped.
        processarAverbacoesCTe(selecionarCTeAverbacaoPendente());
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
    // Reached after success and after a logged error alike, since the handler above does not
    // rethrow it.
    U_TALVO::LimpaClausulaIn(1);
    for (double id : marcados)
        U_TALVO::InsereClausulaIn(1, Variant(id));
    // The query has to be closed and opened again to pick up the restored ids before the ticks are
    // drawn.
    Q_CTeSelecionado.Close();
    Q_CTeSelecionado.Open();
    remarcarSelecaoCTe(Q_CTeSelecionado);
}

// Translates the flag into the service's operation code, 1 for cancellation and 0 for endorsement,
// and hands the reply back through Retorno.
void TF_eDoc::averbarCTeATM(bool Cancelamento, TXMLAverbacao& Retorno, double IdCTe)
{
    Retorno = U_AverbacaoSeguro::AverbaSeguroCTe(Cancelamento ? 1 : 0, IdCTe);
}

// Sends each CT-e of the list and stores its reply before going on to the next. A refusal by the
// insurer is logged and the loop continues, but an exception ends the pass and is handled by
// averbarSeguroCTe.
void TF_eDoc::processarAverbacoesCTe(Query& lista)
{
    for (lista.First(); !lista.Eof(); lista.Next()) {
        const double id = lista.FieldByName("ID_CTE").AsFloat();
        // Decided row by row, so one list may mix endorsements and cancellations.
        const bool cancelamento = lista.FieldByName("SITUACAO").AsString() == "C";
        const std::string acao = cancelamento ? "Cancelamento Averbação" : "Averbado";
        TXMLAverbacao retorno;
        averbarCTeATM(cancelamento, retorno, id);
        switch (retorno.tipoRetorno) {
        case TTipoRetorno::trAverbado:
        case TTipoRetorno::trTeste:
            exibirLog("", clGreen);
            // Saved before the success message, so the log claims success only once the writes
            // have gone through.
            gravarRetornoAverbacao(retorno, cancelamento, id);
            exibirLog("Averbação Seguro. CTe " + retorno.NumDoc + " " +
                          (retorno.tipoRetorno == TTipoRetorno::trTeste ? std::string("Averbado") : acao) +
                          " com Sucesso! Protocolo Averbação: " + retorno.ProtocoloAverbacao,
                      clGreen);
            break;
        case TTipoRetorno::trErroAverbacao:
            exibirLog("", clRed);
            gravarRetornoAverbacao(retorno, cancelamento, id);
            exibirLog("Averbação Seguro. CTe " + lista.FieldByName("NUMERO_DOCUMENTO").AsString() + ". Erro: " +
                          retorno.CodigoErro + " | " + retorno.DescCompletaErro,
                      clRed);
            break;
        // Neither case is an error: nothing is stored or logged and the loop moves on.
        case TTipoRetorno::trNaoUtilizaWebService:
        case TTipoRetorno::trNaoPossuiSeguradora:
            break;
        }
    }
}

// Stores one reply along one of three paths: a refusal only marks the insurance as pending, a
// cancellation closes it and removes one MDF-e endorsement, and an acceptance records it and adds
// one.
void TF_eDoc::gravarRetornoAverbacao(const TXMLAverbacao& retorno, bool cancelamento, double id_cte)
{
    const bool aceito =
        retorno.tipoRetorno == TTipoRetorno::trAverbado || retorno.tipoRetorno == TTipoRetorno::trTeste;
    if (!aceito) {
        // With 'P' set, a cancelled CT-e that already holds an endorsement reply can be picked up
        // again by selecionarCTeAverbacaoPendente, within the insurer's day limit.
        Executa({"UPDATE TALVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = :ID_CTE"},
                {{"ID_CTE", Variant(id_cte)}});
        return;
    }
    // A reply with a blank date gets the server's clock. The text must fit the TO_DATE mask used
    // below; in FormatDateTime "nn" stands for minutes, because "mm" already means the month.
    const std::string data = platform::text::Trim(retorno.DataAverbacao).empty()
                                 ? platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", U_TALVO::DataHoraServidor())
                                 : retorno.DataAverbacao + " " + retorno.HoraAverbacao;
    // The two CTE_SEGURO updates below use exactly these five names, so one list serves both.
    const std::vector<std::pair<std::string, Variant>> valores = {{"XML", Variant(retorno.XML)},
                                                                  {"NUMERO_AVERBACAO", Variant(retorno.ProtocoloAverbacao)},
                                                                  {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
                                                                  {"DATA_AVERBACAO", Variant(data)},
                                                                  {"ID_CTE", Variant(id_cte)}};
    const std::vector<std::pair<std::string, Variant>> numero = {
        {"ID_CTE", Variant(id_cte)}, {"NUMERO_AVERBACAO", Variant(retorno.ProtocoloAverbacao)}};
    if (cancelamento) {
        // The cancellation reply has its own XML column, so the stored endorsement reply is kept.
        Executa({"UPDATE TALVO_FIS.CTE_SEGURO SET XML_RETORNO_CANCELAMENTO = :XML, NUMERO_AVERBACAO = :NUMERO_AVERBACAO,",
                 "       USUARIO_CANCELAMENTO = :USUARIO,",
                 "       DATA_CANCELAMENTO = TO_DATE(:DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS'), SITUACAO_AVERBACAO = 'C'",
                 " WHERE ID_CTE = :ID_CTE"},
                valores);
        const Variant averbacao = PrimeiroMDFe(
            {"SELECT A.ID_MDFE_SEGURO_AVERBACAO FROM TALVO_FIS.MDFE_SEGURO_AVERBACAO A",
             "  JOIN TALVO_FIS.MDFE_SEGURO S ON S.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO",
             "  JOIN TALVO_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = S.ID_MDFE",
             " WHERE D.ID_CTE = :ID_CTE AND A.NUMERO_AVERBACAO = :NUMERO_AVERBACAO",
             " ORDER BY A.ID_MDFE_SEGURO_AVERBACAO"},
            id_cte, retorno.ProtocoloAverbacao);
        // Null means that no MDF-e of this CT-e carries the number, and then there is nothing to
        // delete.
        if (!averbacao.IsNull()) {
            Q_ExcluiAverbacao.ParamByName("id_mdfe_seguro_averbacao").SetValue(averbacao);
            Q_ExcluiAverbacao.ExecSQL();
        }
        return;
    }
    Executa({"UPDATE TALVO_FIS.CTE_SEGURO SET ORIGEM_AVERBACAO = 'A', XML_RETORNO_AVERBACAO = :XML,",
             "       NUMERO_AVERBACAO = :NUMERO_AVERBACAO, USUARIO_AVERBACAO = :USUARIO,",
             "       DATA_AVERBACAO = TO_DATE(:DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS'), SITUACAO_AVERBACAO = 'A'",
             " WHERE ID_CTE = :ID_CTE"},
            valores);
    // Only the order's insurance rows whose insurer also appears on the CT-e itself receive the
    // number.
    Executa({"UPDATE TALVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO SET NUMERO_AVERBACAO = :NUMERO_AVERBACAO",
             " WHERE ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP",
             "                                 WHERE VP.ID_CTE = :ID_CTE)",
             "   AND ID_SEGURADORA IN (SELECT S.ID_SEGURADORA FROM TALVO_FIS.CTE_SEGURO S WHERE S.ID_CTE = :ID_CTE)"},
            numero);
    // NOT EXISTS keeps a number from being added twice to the same MDF-e insurance. With
    // insurances 10 and 12, where 10 already has the number, 12 is returned; once both have it,
    // the result is null and no row is inserted.
    const Variant seguro = PrimeiroMDFe(
        {"SELECT S.ID_MDFE_SEGURO FROM TALVO_FIS.MDFE_SEGURO S",
         "  JOIN TALVO_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = S.ID_MDFE",
         " WHERE D.ID_CTE = :ID_CTE",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.MDFE_SEGURO_AVERBACAO A",
         "                    WHERE A.ID_MDFE_SEGURO = S.ID_MDFE_SEGURO AND A.NUMERO_AVERBACAO = :NUMERO_AVERBACAO)",
         " ORDER BY S.ID_MDFE_SEGURO"},
        id_cte, retorno.ProtocoloAverbacao);
    if (!seguro.IsNull()) {
        Q_insereAverbacao.ParamByName("id_mdfe_seguro").SetValue(seguro);
        Q_insereAverbacao.ParamByName("numero_averbacao").SetValue(Variant(retorno.ProtocoloAverbacao));
        Q_insereAverbacao.ExecSQL();
    }
}

// Swaps the ids under key 1 for the pending cancellations and returns the reopened selection. The
// caller must have saved the previous ids, as averbarSeguroCTe does.
Query& TF_eDoc::selecionarCTeAverbacaoPendente()
{
    U_TALVO::LimpaClausulaIn(1);
    Q_CtePendenteAverbacaoSeguro.Close();
    Q_CtePendenteAverbacaoSeguro.Open();
    for (; !Q_CtePendenteAverbacaoSeguro.Eof(); Q_CtePendenteAverbacaoSeguro.Next())
        U_TALVO::InsereClausulaIn(1, Variant(Q_CtePendenteAverbacaoSeguro.FieldByName("ID_CTE").AsFloat()));
    Q_CTeSelecionado.Close();
    Q_CTeSelecionado.Open();
    return Q_CTeSelecionado;
}

// Drops the first nine characters and anything after the closing procEventoCTe tag. Nine
// characters followed by "<a></procEventoCTe>xyz" give "<a></procEventoCTe>"; without the tag the
// whole remainder is returned.
std::string TF_eDoc::extrairProcEventoCTe(const std::string& texto)
{
    // The length test keeps substr from throwing on a text shorter than nine characters, which
    // yields an empty result instead.
    std::string xml = texto.size() > 9 ? texto.substr(9) : std::string();
    const std::string fecha = "</procEventoCTe>";
    const auto fim = xml.find(fecha);
    return fim == std::string::npos ? xml : xml.substr(0, fim + fecha.size());
}
