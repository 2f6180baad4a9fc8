// Undoing the billing of ticked invoices of the manifest page: one transaction per invoice.
#include "edoc/U_eDoc.h"

#include "billing/U_Faturamento_Faturar.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

bool Vale(const Query& Linha, const char* Coluna, const char* Valor)
{
    const auto* campo = Linha.FindField(Coluna);
    return campo && campo->AsString() == Valor;
}

bool FaturadoAntecipado(Query& Linha)
{
    try {
        const Variant pedido = U_TALVO::PrimeiroValor(
            {"SELECT SEQUENCIAL_PEDIDO_FATURADO FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"},
            {{"ID_NOTA_FISCAL", Linha.FieldByName("ID_NOTA_FISCAL").AsVariant()}});
        return !pedido.IsNull() && pedido.AsFloat() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

}

void TF_eDoc::verificaSelecaoFaturamento(Query& Selecao)
{
    bool bloqueia = false;
    int linhas = 0;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next(), ++linhas)
        bloqueia = bloqueia || (Selecao.FieldByName("SITUACAO").AsString() != "D" && !FaturadoAntecipado(Selecao) &&
                                !Vale(Selecao, "CTE_IMPORTADO_TERCEIRO", "1") && !Vale(Selecao, "REENTREGA", "Sim"));
    const int pagina = abaMDFeAtiva() ? 0 : abaCTeAtiva() ? 1 : 2;
    const char* const vazia[] = {"Selecione um MDFe para processeguir!", "Selecione um CTe para prosseguir!",
                                 "Selecione uma nota para prosseguir!"};
    const char* const recusa[] = {"Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!",
                                  "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!",
                                  "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"};
    if (linhas == 0 || bloqueia) {
        MessageDlg(linhas == 0 ? vazia[pagina] : recusa[pagina], MsgDlgType::Warning, mbOK);
        Abort();
    }
}

void TF_eDoc::Q_VerificaControleBeforeOpen(platform::db::Dataset&)
{
    if (Q_Romaneio.Active() && !Q_Romaneio.IsEmpty())
        Q_VerificaControle.ParamByName("P_NOTA_SAIDA").SetValue(Q_Romaneio.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
}

bool TF_eDoc::romaneioPossuiReclassificacao(double romaneio)
{
    return U_Faturamento::RomaneioPossuiReclassificacao(romaneio);
}

// The console's webhook: only for a manifest with reclassified stock and the resource configured.
void TF_eDoc::enviarReclassificacaoWebhook(const std::string& AId_Reclassificacao, const std::string& AOperacao)
{
    U_Faturamento::EnviaReclassificacao(AId_Reclassificacao, AOperacao,
                                        [this](double Romaneio) { return romaneioPossuiReclassificacao(Romaneio); });
}

void TF_eDoc::btnDesfazerClick(Component*)
{
    verificaSelecaoFaturamento(selecionarNFe());
    const int reentregas = Q_Romaneio.IsEmpty() ? 0 : Q_Romaneio.FieldByName("QTDE_REENTREGA").AsInteger();
    if (MessageDlg("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?", MsgDlgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    if (reentregas > 0 && reentregas != V_QtdeReentradaSelecionado &&
        MessageDlg("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?",
                   MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    habilitarBotoes(false, false);
    struct Linha {
        Variant romaneio, pedido, nota;
        bool reentrega;
    };
    std::vector<Linha> marcadas;
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
        if (Q_Romaneio.FieldByName("SEL").AsInteger() == 1)
            marcadas.push_back({Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant(),
                                Q_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsVariant(),
                                Q_Romaneio.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant(),
                                Vale(Q_Romaneio, "REENTREGA", "Sim")});
    Q_Romaneio.First();
    auto& banco = *platform::db::Database::Find("Data_Base");
    for (const Linha& l : marcadas) {
        try {
            platform::db::Transaction transacao(banco);
            enviarReclassificacaoWebhook(platform::text::FormatFloat("0", l.romaneio.AsFloat()), "D");
            platform::db::WithQuery("Data_Base", [&](Query& q) {
                q.SQL().AddStrings({"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido);",
                                    "END;"});
                q.ParamByName("seq_romaneio").SetValue(l.romaneio);
                q.ParamByName("sequencial_pedido").SetValue(l.pedido);
                q.ExecSQL();
            });
            const std::string nota = platform::text::FormatFloat("0", l.nota.AsFloat());
            Q_VerificaControle.Close();
            Q_Romaneio.Locate("SEQUENCIAL_NOTA_SAIDA", l.nota);
            Q_VerificaControle.Open();
            if (!l.reentrega && !Q_VerificaControle.IsEmpty()) {
                // once per control row of the note, then its rows go
                for (; !Q_VerificaControle.Eof(); Q_VerificaControle.Next())
                    RecalcularSaldoICMSSTRetido(nota);
                ExcluirControleICMSSTRetido(l.nota.AsFloat());
            }
            Q_VerificaControle.Close();
            transacao.Commit();
        } catch (...) {
            habilitarBotoes(true, true);
            remarcarSelecao(Q_NFeSelecionada);
            throw;
        }
    }
    MessageDlg("Processamento Concluído!", MsgDlgType::Information, mbOK);
    remarcarSelecao(Q_NFeSelecionada);
    habilitarBotoes(true, false);
}
