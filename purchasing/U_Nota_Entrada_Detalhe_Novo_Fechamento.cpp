// Closing and reopening the invoice, and the save and new-invoice buttons that close it on the way.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "integrations/U_Reclassificacao.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Frete.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Invoices.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

std::string MensagemSituacaoSefaz(const std::string& Nota, const std::string& Chave, const std::string& Retorno)
{
    return "Nota de Entrada " + Nota + ", Chave de Acesso " + Chave +
           " não pode ser fechada, pois encontra-se com a situação na sefaz de: " + ExtraiSituacaoSefaz(Retorno) + "!";
}

// Returns an empty string when neither period is closed, and VerificaApuracaoFechada treats that
// as permission to go on. The combined case has to be tested first: with both flags true the
// ICMS/IPI test would match as well and the PIS/COFINS closing would go unmentioned.
std::string MensagemApuracaoFechada(bool IcmsIpiFechada, bool PisCofinsFechada)
{
    if (IcmsIpiFechada && PisCofinsFechada)
        return "Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão "
               "fechadas. Por favor, reabra as apurações para prosseguir com a reabertura da Nota!";
    if (IcmsIpiFechada)
        return "Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, "
               "reabra a apuração para prosseguir com a reabertura da Nota!";
    if (PisCofinsFechada)
        return "Não é possível reabrir a nota porque a Apuração PIS/COFINS deste período já está fechada. Por favor, "
               "reabra a apuração para prosseguir com a reabertura da Nota!";
    return {};
}

// Decides from plain values, so the queries stay in RecusaAprovacaoTitulos. A nonzero
// AprovaTituloFechamentoNota or payables not yet approved let the reopening through. Otherwise
// PermiteAprovacaoCriador picks the rule: with 0, approved payables refuse when none needs
// approval; with 1, they refuse when approval is needed and the user is no approver. For example
// (0, 1, true, true, false) refuses, and the same call with Aprovador true does not. Other values
// of the parameter never refuse.
bool RecusaReaberturaAprovada(int AprovaTituloFechamentoNota, int PermiteAprovacaoCriador, bool NecessitaAprovacao,
                              bool Aprovado, bool Aprovador)
{
    if (AprovaTituloFechamentoNota != 0 || !Aprovado)
        return false;
    if (PermiteAprovacaoCriador == 0)
        return !NecessitaAprovacao;
    if (PermiteAprovacaoCriador == 1)
        return NecessitaAprovacao && !Aprovador;
    return false;
}

// Open is defined by exclusion, so "A", "D", "V" and even an empty status count as open. A new
// status code is therefore editable on screen until it is added here.
bool Aberta(const std::string& Situacao)
{
    return Situacao != "F" && Situacao != "C" && Situacao != "R" && Situacao != "O";
}

}

using namespace U_Nota_Entrada_Detalhe_Novo;

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// Null reads as 0, so an unset setting, or a query that gives no value, behaves like a switch
// turned off or a count of nothing.
int Inteiro(const Variant& Valor) { return Valor.IsNull() ? 0 : Valor.AsInteger(); }

}

// During an import the key comes from SequenceNotaEntradaImportacao instead of the row in
// MainTable. The closing steps should take the key from here, so that both modes work on the right
// invoice.
double TF_Nota_Entrada_Detalhe_Novo::SequencialFechamento() const
{
    return NotaImportadaXML ? SequenceNotaEntradaImportacao
                                    : MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
}

// Import mode raises the refusal for the import to report; on screen it is shown and the click stops.
void TF_Nota_Entrada_Detalhe_Novo::RecusaFechamento(const std::string& Mensagem, MsgDlgType Tipo)
{
    // Neither branch may return to the caller: VerificaSituacaoSefaz has no return after its
    // refusal and would go on to register the confirmation.
    if (NotaImportadaXML)
        throw platform::db::DatabaseError(Mensagem);
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Step 2: the key must be authorised; its confirmation of the operation is registered once.
void TF_Nota_Entrada_Detalhe_Novo::VerificaSituacaoSefaz(double)
{
    const std::string especie = platform::text::UpperCase(MainTable->FieldByName("ESPECIE").AsString());
    const std::string chave = MainTable->FieldByName("CHAVE_ACESSO_NFE").AsString();
    // The species was put in upper case above, so "NFe" passes this comparison. An invoice without
    // a key, or of another species, is closed without asking for its situation.
    if (Inteiro(U_TALVO::LeConfiguracao("VALIDA_SITUACAO_NE_FECHAMENTO")) != 1 || especie != "NFE" || chave.empty())
        return;
    const Variant empresa(MainTable->FieldByName("CODIGO_EMPRESA").AsString());
    const Variant retorno = U_TALVO::PrimeiroValor(
        {"SELECT talvo_fis.pkg_mde.fn_situacao_chave(:pn_cod_empresa, :pv_tipo_consulta, :pv_chave) vv_retorno",
         "  FROM DUAL"},
        {{"pn_cod_empresa", empresa}, {"pv_tipo_consulta", Variant(especie)}, {"pv_chave", Variant(chave)}});
    // A null answer becomes an empty text, which does not contain "AUTORIZADA", so a key without
    // an answer is refused just like one with a bad situation.
    const std::string texto = retorno.IsNull() ? std::string() : retorno.AsString();
    if (texto.find("AUTORIZADA") == std::string::npos)
        RecusaFechamento(MensagemSituacaoSefaz(MainTable->FieldByName("NOTA_ENTRADA").AsString(), chave, texto),
                         MsgDlgType::Error);
    // An event '1' already in the history for this key ends the step here, which is what keeps a
    // second closing, after a reopening for instance, from sending the confirmation again.
    const Variant eventos = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1' AND CHAVE_ACESSO = :CHAVE"},
        {{"CHAVE", Variant(chave)}});
    if (Inteiro(eventos) > 0)
        return;
    std::vector<std::string> bloco = {"BEGIN",
                                      "  Talvo_fis.pkg_mde.manifesto_mde_individual(:pv_manifesto_tipo, :pv_tipo_consulta,",
                                      "    :pv_chave, :pv_codigo_empresa, :pv_justificativa);"};
    // On screen the block commits by itself, so the registration stays even when a later step
    // refuses the closing. In an import Executa runs inside the caller's transaction, and a COMMIT
    // here would end that transaction halfway.
    if (!NotaImportadaXML)
        bloco.push_back("  COMMIT;");
    bloco.push_back("END;");
    Executa(bloco, {{"pv_manifesto_tipo", Variant("1")},
                    {"pv_tipo_consulta", Variant(especie)},
                    {"pv_chave", Variant(chave)},
                    {"pv_codigo_empresa", empresa},
                    {"pv_justificativa", Variant::Null()}});
}

// Step 3: a return whose reason is weight loss, without a physical reception of its own, may not differ from
// what was weighed beyond the company's tolerated loss. Only a category that asks for occurrence reports is checked.
void TF_Nota_Entrada_Detalhe_Novo::VerificaQuebraPeso(double Sequencial)
{
    // The group is read again: its tab may never have been shown, nor the window (an import).
    Documentos->Complemento->ExibeGrupoBoletim();
    // The visibility of the group, just refreshed by ExibeGrupoBoletim, stands for the category's
    // rule. Without that refresh the test would read whatever the previous invoice left on the
    // screen.
    if (!Documentos->Complemento->GroupBox6->Visible)
        return;
    AbreParametros();
    Query boletim(nullptr, "", "Data_Base");
    boletim.SQL().AddStrings({"SELECT NVL(M.GERA_RECEPCAO_FISICA, 0) GERA_RECEPCAO_FISICA, NVL(M.QUEBRA_PESO, 0) QUEBRA_PESO",
                              "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
                              "  JOIN TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M",
                              "    ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA",
                              " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQ"});
    boletim.ParamByName("SEQ").SetAsFloat(Sequencial);
    boletim.Open();
    // The check goes on when the reason of the return has GERA_RECEPCAO_FISICA 0 and QUEBRA_PESO
    // 1. The NVL in the query turns unset flags into 0, so a reason without QUEBRA_PESO is not
    // checked.
    if (boletim.IsEmpty() || boletim.FieldByName("GERA_RECEPCAO_FISICA").AsInteger() != 0 ||
        boletim.FieldByName("QUEBRA_PESO").AsInteger() != 1)
        return;
    // A null, zero or negative limit turns the check off. The value itself is not compared here;
    // the query below counts the rows whose DIFERENCA_AJUSTE_MANUAL reaches 1, so a difference of
    // 0.9 passes and one of 1 does not.
    const Variant limite = Q_Parametros.FieldByName("LIMITE_QUEBRA_PESO").AsVariant();
    if (limite.IsNull() || limite.AsFloat() <= 0)
        return;
    const Variant divergentes = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TABLE(TALVO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:SEQ)) D",
         " WHERE D.DIFERENCA_AJUSTE_MANUAL >= 1"},
        {{"SEQ", Variant(Sequencial)}});
    if (Inteiro(divergentes) == 0)
        return;
    // Unlike RecusaFechamento, an import is not stopped with an error here: the divergence is left
    // in encontrouDivergencia and the closing continues.
    if (NotaImportadaXML) {
        Divergencias->encontrouDivergencia = true;
        return;
    }
    MessageDlg(kDivergenciaQuebraPeso, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// Step 10: a return's own NF-e keeps the closed invoice closed unless it was cancelled.
void TF_Nota_Entrada_Detalhe_Novo::VerificaDevolucaoVinculada(double Sequencial)
{
    // The joins are inner, so a return that has no output invoice or no NF-e yet gives no row and
    // holds nothing back. The step runs for closing and reopening alike.
    Query q(nullptr, "", "Data_Base");
    q.SQL().AddStrings({"SELECT NF.SITUACAO",
                        "  FROM TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO E",
                        "  JOIN TALVO_MAT.NOTA_DEVOLUCAO D ON D.SEQUENCIAL_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO",
                        "  JOIN TALVO_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA",
                        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL",
                        " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :SEQ"});
    q.ParamByName("SEQ").SetAsFloat(Sequencial);
    q.Open();
    if (q.IsEmpty())
        return;
    // A cancelled NF-e frees the invoice from its imported state, which also lifts the locks of
    // AplicaNotaImportada. The assignment needs MainTable in edit state, which
    // b_conferir_notaClick sees to before calling.
    if (q.FieldByName("SITUACAO").AsString() == "C") {
        MainTable->FieldByName("IMPORTADA").SetAsInteger(0);
        return;
    }
    // Status "F" at this point means the click is a reopening. An invoice that is still open
    // passes and can be closed with a live NF-e behind it.
    if (MainTable->FieldByName("SITUACAO").AsString() == "F") {
        MessageDlg(kVinculadaDevolucao, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// The lots are reached through the order of the occurrence report. An order with two output
// invoices yields the same lot twice, which does no harm to the update in MarcaLotesDevolucao: its
// IN condition touches a row once however often the id is listed.
std::vector<Variant> TF_Nota_Entrada_Detalhe_Novo::LotesDevolucao(double Sequencial)
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().AddStrings({"SELECT L.ID_LOTE_DEVOLUCAO",
                        "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
                        "  JOIN TALVO_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
                        "  JOIN TALVO_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
                        " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQ"});
    q.ParamByName("SEQ").SetAsFloat(Sequencial);
    std::vector<Variant> lotes;
    for (q.Open(); !q.Eof(); q.Next())
        lotes.push_back(q.FieldByName("ID_LOTE_DEVOLUCAO").AsVariant());
    return lotes;
}

// The return lots of the invoice's occurrence reports: closed with the invoice, opened again with it.
void TF_Nota_Entrada_Detalhe_Novo::MarcaLotesDevolucao(const std::vector<Variant>& Lotes, bool Fecha)
{
    if (Lotes.empty())
        return;
    // Key 80 marks this method's own list in TALVO.CLAUSULA_IN, from which both updates read their
    // ids. It is emptied first, because ids left by an earlier call would otherwise be closed or
    // reopened along with these.
    U_TALVO::LimpaClausulaIn(80);
    for (const Variant& lote : Lotes)
        U_TALVO::InsereClausulaIn(80, Variant(lote.AsFloat()));
    if (Fecha)
        Executa({"UPDATE TALVO_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = SYSDATE, USUARIO_FIM_PROCESSO = USER",
                 " WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 80)"},
                {});
    else
        Executa({"UPDATE TALVO_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL",
                 " WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 80)"},
                {});
}

bool TF_Nota_Entrada_Detalhe_Novo::VerificaApuracaoFechada(double SequencialNotaEntrada)
{
    // Counts the periods of the invoice's company that contain its entry date, both ends included,
    // and have a closing date. View and table names cannot be bound as parameters, so they are
    // joined into the text; they come from the two literal pairs below, while the key is bound.
    const auto fechada = [SequencialNotaEntrada](const char* Visao, const char* Apuracao) {
        return Inteiro(U_TALVO::PrimeiroValor(
                   {std::string("SELECT COUNT(*) FROM ") + Visao + " V",
                    std::string("  JOIN ") + Apuracao + " A ON A.CODIGO_EMPRESA = V.CODIGO_EMPRESA",
                    "   AND V.DATA_ENTRADA BETWEEN A.DATA_INICIAL AND A.DATA_FINAL",
                    "   AND A.DATA_FECHAMENTO IS NOT NULL",
                    " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
                   {{"SEQ", Variant(SequencialNotaEntrada)}})) > 0;
    };
    const std::string mensagem =
        MensagemApuracaoFechada(fechada("TALVO_FIS.V_NOTA_ENTRADA_ICMS", "TALVO_FIS.APURACAO_ICMS"),
                                fechada("TALVO_FIS.V_NOTA_ENTRADA_PIS_COFINS", "TALVO_FIS.APURACAO_PIS_COFINS"));
    if (mensagem.empty())
        return false;
    // The message is shown here and true tells the caller to stop, so Reabre aborts without a
    // second message.
    MessageDlg(mensagem, MsgDlgType::Error, mbOK);
    return true;
}

bool TF_Nota_Entrada_Detalhe_Novo::PossuiItemComposto(double SequencialNotaEntrada)
{
    // An item counts only if the whole chain of inner joins holds: both the item's material and
    // the component's are products, and the component has a stock movement and an item type. One
    // missing link leaves the item out, and with no item left EnviaWebhookReclassificacao sends
    // nothing.
    return Inteiro(U_TALVO::PrimeiroValor(
               {"SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA_COMPOSTO C",
                "  JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA",
                "   AND I.SEQUENCIAL_ITEM_ENTRADA = C.SEQUENCIAL_ITEM_ENTRADA",
                "  JOIN TALVO_MAT.MATERIAL MI ON MI.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
                "  JOIN TALVO_VEN.PRODUTO PI ON PI.CODIGO_MATERIAL = MI.CODIGO_MATERIAL",
                "  JOIN TALVO_MAT.MATERIAL MC ON MC.CODIGO_MATERIAL = C.CODIGO_MATERIAL",
                "  JOIN TALVO_VEN.PRODUTO PC ON PC.CODIGO_MATERIAL = MC.CODIGO_MATERIAL",
                "  JOIN TALVO_MAT.CONTA_CORRENTE_ESTOQUE CE ON CE.SEQUENCIAL_ESTOQUE = C.SEQUENCIAL_ESTOQUE",
                "  JOIN TALVO_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = MC.ID_TIPO_ITEM_EFD",
                " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
               {{"SEQ", Variant(SequencialNotaEntrada)}})) > 0;
}

void TF_Nota_Entrada_Detalhe_Novo::EnviaWebhookReclassificacao(bool Exclusao)
{
    // Sending needs a real closing ("I") or reopening ("D") and the flag EnviaWebHooks at "S".
    // Reabre sets the flag and b_conferir_notaClick clears it at the start of each click, so plain
    // saves with Tipo_Operacao "N" send nothing.
    if (Exclusao || (Tipo_Operacao != "I" && Tipo_Operacao != "D") || Divergencias->EnviaWebHooks != "S")
        return;
    const double sequencial = SequencialFechamento();
    if (!U_TALVO::RecursoIntegracaoConfigurado("CorvinelWebhooks", "Reclassificacao") || !PossuiItemComposto(sequencial))
        return;
    const std::string resposta =
        TReclassificacao().Post_Reclassificacao(platform::text::FormatFloat("0", sequencial), Tipo_Operacao, "NF", "N");
    // An answer other than "OK" becomes an exception, so the caller's work stops as for a database
    // error. The flag is put back to "N" only after success, which makes one operation send one
    // message.
    if (resposta != "OK")
        throw platform::db::DatabaseError("Erro ao comunicar com o WebHooks " + resposta);
    Divergencias->EnviaWebHooks = "N";
}

// Step 13.7: approved payables stay unless the company's parameters or the user's authority allow it.
bool TF_Nota_Entrada_Detalhe_Novo::RecusaAprovacaoTitulos(double Sequencial)
{
    const std::string origem = MainTable->FieldByName("ORIGEM").AsString();
    // The check applies when the company works with payment approval and the invoice's origin is
    // "M", "D" or "R"; otherwise the payables do not hold the reopening.
    if (Inteiro(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) != 1 ||
        (origem != "M" && origem != "D" && origem != "R"))
        return false;
    Query titulos(nullptr, "", "Data_Base");
    // The first half takes the payables tied to the invoice's instalments; the second takes those
    // tied directly to the invoice, and only if it has no instalments at all. The NVL calls
    // matter: in SQL a null compared with <> or NOT IN is not true, so a payable without approval
    // status or origin would silently drop out.
    titulos.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_PAGAR, NVL(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO",
         "  FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQ",
         "   AND NVL(T.SITUACAO_APROVACAO, ' ') <> 'C' AND NVL(T.ORIGEM, ' ') NOT IN ('A', 'T')",
         "UNION",
         "SELECT T.SEQUENCIAL_TITULO_PAGAR, NVL(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO",
         "  FROM TALVO_FIN.TITULO_PAGAR T",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQ",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQ)",
         "   AND NVL(T.SITUACAO_APROVACAO, ' ') <> 'C' AND NVL(T.ORIGEM, ' ') NOT IN ('A', 'T')"});
    titulos.ParamByName("SEQ").SetAsFloat(Sequencial);
    titulos.Open();
    // Key 10 is emptied before the test for no payables, so the list does not keep another
    // invoice's ids on the early return. The two counts below read their payables from this list
    // and need the loop to have filled it.
    U_TALVO::LimpaClausulaIn(10);
    if (titulos.IsEmpty())
        return false;
    bool necessita = false;
    for (; !titulos.Eof(); titulos.Next()) {
        U_TALVO::InsereClausulaIn(10, Variant(titulos.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat()));
        // One payable whose species needs approval is enough to mark the whole invoice. With
        // species flags 0, 1, 0 the result is true.
        necessita = necessita || titulos.FieldByName("NECESSITA_APROVACAO").AsInteger() == 1;
    }
    // Approved means that at least one listed payable has status "V" or "A"; the others may still
    // be waiting.
    const bool aprovado = Inteiro(U_TALVO::PrimeiroValor(
                              {"SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR",
                               " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10)",
                               "   AND SITUACAO_APROVACAO IN ('V', 'A')"})) > 0;
    // The user is an approver when the authority attached to the species of one of the payables
    // lists, with type "V" or "A", an employee whose USERNAME is the database session's user. A
    // species without an authority finds nobody.
    const bool aprovador = Inteiro(U_TALVO::PrimeiroValor(
                               {"SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR T",
                                "  JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
                                "  JOIN TALVO_GER.ALCADA A ON A.ID_TIPO_ALCADA = E.ID_TIPO_ALCADA",
                                "  JOIN TALVO_GER.ALCADA_HIERARQUIA H ON H.ID_ALCADA = A.ID_ALCADA AND H.TIPO IN ('V', 'A')",
                                "  JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = H.CODIGO_FUNCIONARIO",
                                " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10)",
                                "   AND F.USERNAME = USER"})) > 0;
    // Both parameters come from Q_ParametrosFinanceiro, which Reabre opens for the entry date just
    // before calling this method. Called on its own, it would read whatever period was loaded
    // last, or nothing.
    const int aprovaFechamento = Q_ParametrosFinanceiro.FieldByName("APROVA_TITULO_FECHAMENTO_NOTA").AsInteger();
    const int criador = Q_ParametrosFinanceiro.FieldByName("PERMITE_APROVACAO_CRIADOR").AsInteger();
    return RecusaReaberturaAprovada(aprovaFechamento, criador, necessita, aprovado, aprovador);
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaRegraFinanceira()
{
    // The group and the reports are read again: their tab may never have been shown, nor the window (an import).
    auto& boletim = *Documentos->Complemento;
    boletim.ExibeGrupoBoletim();
    boletim.AbreBO();
    // The rule is demanded when the invoice has occurrence reports and the group is visible. Trim
    // makes a field with nothing but blanks count as not chosen.
    if (boletim.Q_BO.IsEmpty() || !boletim.GRB_RegraFinanceira->Visible ||
        !platform::text::Trim(MainTable->FieldByName("REGRA_FINANCEIRA_DEVOLUCAO").AsString()).empty())
        return;
    MessageDlg("Atenção! Para continuar escolha a Regra Financeira na aba Dados!", MsgDlgType::Warning, mbOK);
    platform::db::Abort();
}

// Step 13: every refusing check first; what the reopening undoes elsewhere is written with the save.
void TF_Nota_Entrada_Detalhe_Novo::Reabre(double Sequencial)
{
    // Both checks show or raise their own refusal before a field has been touched, so an abort
    // leaves the invoice as it was. The inventory is tested first, and the tax periods are not
    // queried if it already refuses.
    if (ExisteInventarioFinalizado("Reabrir") || VerificaApuracaoFechada(Sequencial))
        platform::db::Abort();
    AbreParametrosFinanceiro(MainTable->FieldByName("DATA_ENTRADA").AsVariant());
    if (RecusaAprovacaoTitulos(Sequencial)) {
        MessageDlg(kTitulosAprovados, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // From here on just the fields in memory change, with MainTable in edit state; the database
    // follows in GravaRestaurando. Clearing DATA_BAIXA_DIVERGENCIA also has an effect on the
    // buttons: B_GravaClick and B_NovoClick close the invoice on their way while that date is
    // null.
    MainTable->FieldByName("SITUACAO").SetAsString("A");
    MainTable->FieldByName("DESCRICAO_SITUACAO").SetAsString("Aberta");
    for (const char* campo : {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN"})
        MainTable->FieldByName(campo).Clear();
    MainTable->FieldByName("VALOR_RESSARCIMENTO").SetAsFloat(0);
    // "D" sends GravaRestaurando down its reopening branch, and "S" arms
    // EnviaWebhookReclassificacao. Both are set last, after nothing can refuse any more.
    Tipo_Operacao = "D";
    Divergencias->EnviaWebHooks = "S";
}

void TF_Nota_Entrada_Detalhe_Novo::Fecha(double)
{
    if (ExisteInventarioFinalizado("Fechar"))
        platform::db::Abort();
    // Tipo_Operacao becomes "I" only after the divergence check returns. If the check aborts, the
    // "N" set by the click remains, and a later save is not taken for a closing.
    Divergencias->Verifica_Divergencia();
    Tipo_Operacao = "I";
}

// Step 15: the other modules' rows and the header in one transaction; a failing save puts the kept
// state back on screen and in the database before the error goes on.
void TF_Nota_Entrada_Detalhe_Novo::GravaRestaurando(const EstadoNota& Mantido)
{
    const double sequencial = SequencialFechamento();
    const bool reabrindo = Tipo_Operacao == "D";
    try {
        // The transaction lives inside the try block, so it has ended by the time the handler
        // runs, and the restoring save there is not part of the failed work. Lots, receptions,
        // payable notes and header are confirmed together by the single Commit below.
        platform::db::Transaction transacao(MainTable->GetDatabase());
        if (reabrindo) {
            // The removal of the payables' note items is bracketed by the replication mode calls,
            // which must stay in this order around it in the same block.
            Executa({"BEGIN", "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
                     "  TALVO_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:SEQ);",
                     "  TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "END;"},
                    {{"SEQ", Variant(sequencial)}});
            MarcaLotesDevolucao(LotesDevolucao(sequencial), false);
            Executa({"BEGIN",
                     "  UPDATE TALVO_VEN.RECEPCAO_PRODUTO SET DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL",
                     "   WHERE NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND SERIE = :SERIE;",
                     "  TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "END;"},
                    {{"NOTA_ENTRADA", MainTable->FieldByName("NOTA_ENTRADA").AsVariant()},
                     {"SERIE", MainTable->FieldByName("SERIE").AsVariant()}});
        } else {
            MarcaLotesDevolucao(LotesDevolucao(sequencial), true);
        }
        Grava();
        transacao.Commit();
    } catch (...) {
        // The failed save may have left the row in browse state, where field values cannot be set.
        // If it is still being edited, calling Edit again is skipped.
        if (MainTable->State() == DatasetState::Browse)
            MainTable->Edit();
        MainTable->FieldByName("SITUACAO").SetValue(Mantido.Situacao);
        MainTable->FieldByName("DESCRICAO_SITUACAO").SetValue(Mantido.Descricao);
        MainTable->FieldByName("USUARIO_BAIXA_DIVERGENCIA").SetValue(Mantido.Usuario);
        MainTable->FieldByName("DATA_BAIXA_DIVERGENCIA").SetValue(Mantido.Data);
        MainTable->FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").SetValue(Mantido.Justificativa);
        // Cleared before the save below, so that putting the old state back is not announced as a
        // reopening or closing.
        Divergencias->EnviaWebHooks = "N";
        Grava();
        // The screen returns to edit state even after a failure, as it does after a success, and
        // then the original error goes on to the caller.
        MainTable->Edit();
        throw;
    }
    MainTable->Edit();
}

// Steps 16 to 18.
void TF_Nota_Entrada_Detalhe_Novo::AposGravar()
{
    // The status is read after the save, not taken from the step before it, so the screen follows
    // what the row holds now.
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    ativaDesativaTela(Aberta(situacao));
    if (Aberta(situacao))
        HabilitaFornecedorOuCliente(MainTable->FieldByName("DEVOLUCAO").AsInteger());
    // Payables are reloaded only when their tab is the one on display. Closing and opening the
    // compensation query makes it run again, since an open query keeps its old rows.
    if (PageControl1->ActivePage() == Financeiro->TabSheetCusto) {
        Financeiro->AbreTitulos();
        if (Financeiro->tbsTituloReceber->TabVisible) {
            Financeiro->Q_Titulo_Compensacao.Close();
            Financeiro->Q_Titulo_Compensacao.Open();
        }
        Financeiro->controlaBotoesTitulosPagar();
        PageControl1Change(this);
    }
    // Must come after ativaDesativaTela, whose AplicaEstadoDivergencias enables this button for
    // "V" alone. Here "D" gets it too, while the menu item stays tied to "V".
    Divergencias->b_baixar->Enabled = situacao == "D" || situacao == "V";
    Divergencias->BaixarDivergncias1->Enabled = situacao == "V";
    Divergencias->Recepcao->AbreRecepcao();
    Divergencias->Recepcao->HabilitaProtocolo();
    ChaveSefaz->AtualizaPainelChaveSefaz();
    AplicaModalidadeTransporteCategoria();
}

void TF_Nota_Entrada_Detalhe_Novo::b_conferir_notaClick(Component*)
{
    // Both marks are reset first, so a click refused by one of the checks below does not leave the
    // operation of an earlier click waiting to be acted on by the next save.
    Tipo_Operacao = "N";
    Divergencias->EnviaWebHooks = "N";
    const double sequencial = SequencialFechamento();
    // The direction of the click is taken from the caption, which ativaDesativaTela writes. The
    // two texts must remain identical, the ampersand included: with another caption the click
    // would run the reopening.
    const bool fechando = b_conferir_nota->Caption == "&Fechar Nota";
    if (fechando) {
        VerificaSituacaoSefaz(sequencial);
        VerificaQuebraPeso(sequencial);
    }
    if (!MainTable->FieldByName("IMPORTACAO_CORVINEL_API").IsNull()) {
        MessageDlg(kImportadaApiContabil, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    VerificaRegraFinanceira();
    // An import goes on without the emission date; on screen it is required, for closing and
    // reopening alike.
    if (!NotaImportadaXML && MainTable->FieldByName("DATA_EMISSAO").IsNull()) {
        MessageDlg(kDataEmissaoObrigatoria, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // What has been typed is saved before the remaining checks, because they query the database by
    // the invoice's key and would otherwise judge the old data. The row then goes back to edit
    // state, as the next steps write fields.
    if (EmEdicao()) {
        Grava();
        MainTable->Edit();
    }
    // An imported invoice has its taxes generated again before it is closed or reopened, by the
    // same button the user would press.
    if (MainTable->FieldByName("IMPORTADA").AsInteger() == 1)
        Tributacao->b_gera_tributacao->Click();
    if (MainTable->FieldByName("ORIGEM").AsString() == "A") {
        MessageDlg(kGeradaAutomaticamente, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // VerificaDevolucaoVinculada and Reabre assign fields, and that needs the row in edit state
    // when nothing was pending above.
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
    VerificaDevolucaoVinculada(sequencial);
    // The copy has to be taken before Fecha or Reabre runs. Taken later, it would hold the new
    // status, and GravaRestaurando would put back the very state that failed to save.
    const EstadoNota mantido{MainTable->FieldByName("SITUACAO").AsVariant(),
                             MainTable->FieldByName("DESCRICAO_SITUACAO").AsVariant(),
                             MainTable->FieldByName("USUARIO_BAIXA_DIVERGENCIA").AsVariant(),
                             MainTable->FieldByName("DATA_BAIXA_DIVERGENCIA").AsVariant(),
                             MainTable->FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").AsVariant()};
    if (fechando)
        Fecha(sequencial);
    else
        Reabre(sequencial);
    GravaRestaurando(mantido);
    AposGravar();
}

// A purchase without a delivered order names who asked for it.
void TF_Nota_Entrada_Detalhe_Novo::VerificaSolicitante()
{
    // Nothing is asked while either container of the field is hidden, or when the employee is
    // already filled in; a code of blanks counts as empty.
    if (!GroupBox1->Visible || !panel_Solicitante->Visible ||
        !platform::text::Trim(MainTable->FieldByName("CODIGO_FUNCIONARIO").AsString()).empty())
        return;
    // The query is closed and run again for this invoice, since the orders tab may have left it
    // open on another one. A single delivered order releases the invoice from naming a requester.
    Query& ordens = Financeiro->Ordens->Q_Ordem_Compra_Entregue;
    ordens.Close();
    ordens.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    ordens.Open();
    if (!ordens.IsEmpty())
        return;
    PageControl1->SetActivePageIndex(0);
    // The window may not be on screen, so focus is moved only when it shows and the field can take
    // it; the message follows in either case.
    if (Showing() && DBEdit11->CanFocus())
        DBEdit11->SetFocus();
    MessageDlg(kInformeSolicitante, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// A new invoice is not in the database to be validated yet: the closing saves it first and then checks it.
void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick(Component* Sender)
{
    if (MainTable->State() != DatasetState::Insert)
        Divergencias->Verifica_Divergencia();
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    if (situacao != "F" && situacao != "C" && situacao != "R") {
        VerificaSolicitante();
        if (Showing() && DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        // Statuses "F", "C" and "R" were left out above, and for the others ativaDesativaTela
        // captions the button for closing, so this click closes and does not reopen. A filled
        // clearance date, or a disabled button, leaves the save without a closing.
        if (MainTable->FieldByName("DATA_BAIXA_DIVERGENCIA").IsNull() && b_conferir_nota->Enabled)
            b_conferir_nota->Click();
        // A changed invoice number is recorded with the old and new values, the database user and
        // the server's date. Going from 1500 to 1501 gives "Numero Antigo da Nota: 1500 - Numero
        // Novo da Nota: 1501"; the "0" format keeps decimals out of the old number.
        if (MainTable->FieldByName("NOTA_ENTRADA").AsFloat() != numero_antigo) {
            Usuario = U_TALVO::PrimeiroValor({"SELECT USER FROM DUAL"}).AsString();
            std::string auditoria =
                "(Alteração) Numero Antigo da Nota: " + platform::text::FormatFloat("0", numero_antigo) + " - " +
                "Numero Novo da Nota: " + MainTable->FieldByName("NOTA_ENTRADA").AsString() + " - Usuário: " + Usuario +
                " - Data: " + platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor());
            U_TALVO::GravaLogAuditoria(auditoria, "update", "F_Nota_Entrada_Detalhe");
        }
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick(Component* Sender)
{
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    if (situacao != "F" && situacao != "C" && situacao != "R") {
        DBEdit1->Enabled = true;
        DBEdtCNPJPessoa->Enabled = true;
        if (Showing() && DBEdtCNPJPessoa->CanFocus())
            DBEdtCNPJPessoa->SetFocus();
        if (MainTable->FieldByName("DATA_BAIXA_DIVERGENCIA").IsNull() && b_conferir_nota->Enabled)
            b_conferir_nota->Click();
        // The status is read again because the click above may have changed it. If the closing
        // found divergences ("D"), the user stays on this invoice in edit state and no new one is
        // started.
        if (MainTable->FieldByName("SITUACAO").AsString() == "D") {
            if (!EmEdicao())
                MainTable->Edit();
            return;
        }
    }
    // The screen may still carry the lock of a closed invoice; it is released before the base
    // class starts the new one.
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick(Sender);
    DBEdit5->Color = clWindow;
}

void TF_Nota_Entrada_Detalhe_Novo::RecarregaNotaMantendoPosicao()
{
    // The key is copied before Close, since the field has no row to read from afterwards, and
    // Locate needs it to find the same invoice again.
    const Variant sequencial = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // Bound controls are detached during the reload so they do not follow the closing and
    // repositioning. The calls must balance, which is why the handler enables them again before
    // passing the error on; otherwise the screen would stay frozen.
    MainTable->DisableControls();
    try {
        MainTable->Close();
        MainTable->Open();
        MainTable->Locate("SEQUENCIAL_NOTA_ENTRADA", sequencial);
    } catch (...) {
        MainTable->EnableControls();
        throw;
    }
    MainTable->EnableControls();
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaEdicaoNota(bool Habilita)
{
    pnTopoEsquerdo->Enabled = Habilita;
    B_Grava->Enabled = Habilita;
    b_conferir_nota->Enabled = Habilita;
    Divergencias->Recepcao->btnProtocolo->Enabled = Habilita;
    // The conference, purchase divergence and items tabs are passed over, so they remain usable
    // while the rest of the invoice is disabled.
    for (TabSheet* aba : PageControl1->Pages()) {
        if (aba != Divergencias->TabSheetConferencia && aba != Divergencias->tbsDivergenciaCompra && aba != TabSheetItens)
            aba->Enabled = Habilita;
    }
    for (Component* componente : Components())
        if (auto* grupo = dynamic_cast<GroupBox*>(componente))
            grupo->Enabled = Habilita;
    // The analysis button ends up enabled whatever Habilita says, so a locked invoice can still be
    // sent for analysis.
    Divergencias->b_EnviarAnalise->Enabled = true;
}

namespace {

// The tag of the controls the header's state lock disabled, so that unlocking gives back only those.
constexpr int kTravaEstado = 121;

}

// The header's editable areas by the status and the invoice's state; read-only still lets the rows be viewed.
// Unlocking gives each area back what the lock took, so the areas' own rules stand.
void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool Editavel)
{
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    // Status "O" is not open for Aberta, so its fields are locked, yet the button still offers to
    // close. The caption therefore follows a wider rule than Editavel, and b_conferir_notaClick
    // depends on it.
    const bool fechar = Editavel || situacao == "O";
    b_conferir_nota->Caption = fechar ? "&Fechar Nota" : "&Reabrir Nota";
    FecharNota1->Caption = fechar ? "Fechar Nota" : "Reabrir Nota";
    U_TALVO::HabilitaControles(*TabSheetItens, Editavel);
    auto& financeiro = *Financeiro;
    // The analysis request is the one way back from 'O': the conference tab's lock leaves it as it is.
    const bool analise = Divergencias->b_EnviarAnalise->Enabled;
    for (Control* area : std::initializer_list<Control*>{
             Tributacao->TabImpostos, RateioFrete->TabFrete, financeiro.Distribuicao->GrCusto, financeiro.GrTitulo,
             financeiro.tbsTituloReceber, Divergencias->TabSheetConferencia, financeiro.Historico->TabSheetEquipamento,
             Invoices->TabInvoice})
        U_TALVO::HabilitaControlesPorTag(*area, Editavel, kTravaEstado);
    Divergencias->b_EnviarAnalise->Enabled = analise;
    for (Control* c : std::initializer_list<Control*>{cbCampoPesq, Tributacao->b_del_tributacao, Tributacao->Edit1,
                                                      Anexos->B_AdicionaAnexos, Anexos->B_ModificaAnexos,
                                                      Anexos->B_ExcluiAnexos})
        c->Enabled = Editavel;
    // Runs after the unlocking by tag above, which could have enabled these instalment controls
    // again. With v_credito_icms_ativo_permanente at 1 they stay off even on an editable invoice.
    if (Editavel && v_credito_icms_ativo_permanente == 1) {
        for (Control* c : std::initializer_list<Control*>{financeiro.b_add_vencimento, financeiro.b_modifica_vencimento,
                                                          financeiro.b_exclui_vencimento})
            c->Enabled = false;
        for (MenuItem* m : {financeiro.Adiciona2, financeiro.Modifica2, financeiro.Exclui2})
            m->Enabled = false;
    }
    AplicaDigitacaoDocumentos(situacao);
    // The header fields' panel.
    U_TALVO::HabilitaControles(*pnTopoEsquerdo, Editavel);
    for (Control* c : std::initializer_list<Control*>{Documentos->b_addDocumentosRelacionados, Documentos->B_modificaRef,
                                                      Documentos->b_delDocumentosRelacionados})
        c->Enabled = Editavel;
    // These buttons open rows for viewing, so they are enabled after all the locks above have been
    // applied; placed earlier, the locks would switch them off again. The instalment button still
    // respects v_credito_icms_ativo_permanente.
    if (!Editavel) {
        b_modifica_item->Enabled = true;
        financeiro.Distribuicao->b_ModificaCusto->Enabled = true;
        if (v_credito_icms_ativo_permanente == 0)
            financeiro.b_modifica_vencimento->Enabled = true;
    }
    AplicaEstadoDivergencias(situacao);
    // Narrower than Aberta: contract and due date are open for "A" and "D", but not for "V",
    // although that status leaves the rest editable.
    for (Control* c : std::initializer_list<Control*>{financeiro.edtContrato, financeiro.edtDataVencimento,
                                                      financeiro.btnContrato, financeiro.btnParcela})
        c->Enabled = situacao == "A" || situacao == "D";
    AplicaOutrosImpostos();
    // Called after the general unlocking, because it takes back areas that an editable invoice
    // would otherwise leave open.
    AplicaNotaImportada(situacao);
    auto& gado = financeiro.Ordens->Gado->Controles;
    // Both buttons copy the state of their group, so they must come after AplicaNotaImportada,
    // which enables that group for imported invoices.
    gado.Adiciona->Enabled = gado.Grupo->Enabled;
    gado.Exclui->Enabled = gado.Grupo->Enabled;
    auto& complemento = *Documentos->Complemento;
    if (complemento.GRB_RegraFinanceira->Visible)
        complemento.cxDB_RegraFinanceira->Enabled =
            !complemento.PossuiBoletimPedidoCartao(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    // The unlock clears the date edits' read-only lock, which the items and payables set.
    if (Editavel)
        habilitaDesabilitaCampos();
}

// Outside a closed invoice the related documents are typed only where the category allows manual typing.
void TF_Nota_Entrada_Detalhe_Novo::AplicaDigitacaoDocumentos(const std::string& Situacao)
{
    // Without a category the lookup is skipped and the value stays null, which locks the tab in
    // the same way as a category whose flag is not "1".
    const Variant categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    const Variant manual = categoria.IsNull() ? Variant::Null()
                                              : U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                                                                      "PERMITIR_DIGITACAO_MANUAL",
                                                                      "SEQUENCIAL_CATEGORIA_ENTRADA", "", categoria);
    // For status "F" the tab is not touched at all, so a category that allows manual typing cannot
    // unlock the documents of a closed invoice.
    if (Situacao != "F")
        U_TALVO::HabilitaControlesPorTag(*Documentos->tsDocumentosRelacionados, !manual.IsNull() && manual.AsString() == "1",
                                         kTravaEstado);
}

// Only a divergent invoice has its divergences cleared here; only a closed one has its reception protocol.
void TF_Nota_Entrada_Detalhe_Novo::AplicaEstadoDivergencias(const std::string& Situacao)
{
    auto& divergencias = *Divergencias;
    // Status "D" leaves this button off here; AposGravar enables it afterwards. The reopening
    // controls are off for each status.
    divergencias.b_baixar->Enabled = Situacao == "V";
    divergencias.b_reabrir->Enabled = false;
    divergencias.BaixarDivergncias1->Enabled = Situacao == "V";
    divergencias.ReabrirDivergncias1->Enabled = false;
    divergencias.Recepcao->btnProtocolo->Enabled = Situacao == "F";
    divergencias.Recepcao->Protocolo1->Enabled = Situacao == "F";
}

// A generated other-tax row is neither changed nor removed.
void TF_Nota_Entrada_Detalhe_Novo::AplicaOutrosImpostos()
{
    auto& tributacao = *Tributacao;
    auto& outros = tributacao.Q_Outra_Tributacao;
    // With the query closed or without rows there is no origin to judge, so the buttons keep the
    // state they already had.
    if (!outros.Active() || outros.IsEmpty())
        return;
    const bool digitada = outros.FieldByName("ORIGEM").AsString() != "A";
    tributacao.b_modifica_tributacao->Enabled = digitada;
    // Combined with its current state, the delete button can only be switched off here. A typed
    // row on a locked invoice therefore does not bring it back.
    tributacao.b_del_tributacao->Enabled = tributacao.b_del_tributacao->Enabled && digitada;
}

// An imported invoice keeps what its XML gave; its IPI stays open to correction while the invoice is.
void TF_Nota_Entrada_Detalhe_Novo::AplicaNotaImportada(const std::string& Situacao)
{
    auto& ordens = *Financeiro->Ordens;
    // An invoice that was not imported, or is still being inserted, gets no import lock; its order
    // button simply follows statuses "A" and "D".
    if (MainTable->FieldByName("IMPORTADA").AsInteger() != 1 || MainTable->State() == DatasetState::Insert) {
        ordens.b_add_ordem->Enabled = Situacao == "A" || Situacao == "D";
        return;
    }
    auto& fechamentos = *Financeiro->Fechamentos;
    for (Control* painel : std::initializer_list<Control*>{panel_propriedade, pnlPageControl2, PnlTransporte, PnRecepcao,
                                                           fechamentos.PnlContaCorrente,
                                                           fechamentos.Pnl_FechamentoComissaEntidade})
        U_TALVO::HabilitaControles(*painel, false);
    b_add_item->Enabled = false;
    // The four statuses are the ones Aberta treats as not open. This has to follow the panel locks
    // above, and both Enabled and ReadOnly are set because either one alone could keep the field
    // from being typed in.
    if (Situacao != "C" && Situacao != "F" && Situacao != "O" && Situacao != "R") {
        DBEdit27->Enabled = true;
        DBEdit27->ReadOnly = false;
    }
    ordens.b_add_ordem->Enabled = false;
    // Orders cannot be added to an imported invoice, but the cattle group stays usable;
    // ativaDesativaTela reads this state next to set the group's two buttons.
    ordens.Gado->Controles.Grupo->Enabled = true;
}
