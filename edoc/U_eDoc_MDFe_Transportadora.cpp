/*
 * Queues e-mails that tell carriers which invoices travel on their load manifests.
 * EnviarEmailTransportadora marks the approved invoices of a selection in the shared list
 * TALVO.CLAUSULA_IN under key 15, and Q_Transportadora reads the manifests through those marks.
 * AgrupaNotasTransportadora splits the rows into e-mails, and EnfileiraEmailTransportadora fills
 * in the text template and inserts one notification row per recipient.
 * MontaConsultasTransportadora must have set the SQL before that. A small handler also exports the
 * manifest grid to Excel.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "platform/db/Database.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <cctype>
#include <optional>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Every occurrence of the tag, in any letter case, replaced.
std::string TrocaTag(const std::string& texto, const std::string& tag, const std::string& valor)
{
    const auto baixa = [](std::string t) {
        // Lowering works byte by byte and keeps the length, so a position found in the lowered
        // copy is valid in the original text. The unsigned char parameter is needed because
        // tolower is undefined for negative values.
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        return t;
    };
    // The tag must not be empty: an empty one would match at inicio again and again without moving
    // on.
    const std::string procura = baixa(tag);
    std::string resultado;
    const std::string minusculo = baixa(texto);
    std::size_t inicio = 0;
    // In "Placa <PLACA_VEICULO>." the 15-character tag is found at 6, so the first 6 characters
    // and the value are copied and the search goes on at 21. Inserted values are not searched
    // again in this call.
    for (auto pos = minusculo.find(procura); pos != std::string::npos; pos = minusculo.find(procura, inicio)) {
        resultado += texto.substr(inicio, pos - inicio) + valor;
        inicio = pos + procura.size();
    }
    return resultado + texto.substr(inicio);
}

}

// Expects the rows sorted by manifest, as Q_Transportadora delivers them; rows of one manifest
// that are not adjacent would end up in separate e-mails. With 23 invoices on one manifest the
// result is e-mails of 10, 10 and 3.
std::vector<TF_eDoc::EmailTransportadora>
TF_eDoc::AgrupaNotasTransportadora(const std::vector<NotaTransportadora>& Notas)
{
    constexpr std::size_t kNotasPorEmail = 10;
    std::vector<EmailTransportadora> emails;
    for (std::size_t i = 0; i < Notas.size(); ++i) {
        const NotaTransportadora& n = Notas[i];
        if (emails.empty() || emails.back().fechado) {
            emails.push_back({});
            emails.back().romaneio = n.romaneio;
        }
        EmailTransportadora& e = emails.back();
        // Stores the position in Notas and not a copy, so the result is usable only together with
        // the same vector.
        e.notas.push_back(i);
        e.lista += "     Pedido: " + n.pedido + "\r\n     Nota: " + n.nota + "\r\n     Data: " + n.data +
                   "\r\n     Chave de Acesso: " + n.chave + "\r\n     Peso Bruto: " + n.peso + " Kg \r\n     Valor Total: R$ " +
                   n.valor + "\r\n\r\n";
        // Looking one row ahead tells a full e-mail from a finished manifest: exactly 10 invoices
        // give one e-mail without the CONTINUE mark.
        const bool mesmoRomaneio = i + 1 < Notas.size() && Notas[i + 1].romaneio == n.romaneio;
        if (e.notas.size() == kNotasPorEmail && mesmoRomaneio)
            e.lista += "CONTINUE...";
        e.fechado = !mesmoRomaneio || e.notas.size() == kNotasPorEmail;
    }
    return emails;
}

void TF_eDoc::MontaConsultasTransportadora()
{
    // The subquery finds manifests with at least one marked invoice, and the outer joins then list
    // the invoices of the whole manifest, marked or not. The 15 must match the key used in
    // EnviarEmailTransportadora.
    Q_Transportadora.SQL().SetStrings({
        "SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_AUTO_TEXTO, T.E_MAIL, NS.SEQUENCIAL_PEDIDO,",
        "       NS.NOTA_SAIDA, TO_CHAR(NS.DATA_EMISSAO, 'dd/mm/yyyy') DATA_EMISSAO, NF.CHAVE_ACESSO, NS.PESO_BRUTO,",
        "       NS.VALOR_TOTAL, R.PLACA_VEICULO, T.RAZAO_SOCIAL",
        "  FROM TALVO_VEN.ROMANEIO R",
        "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
        " WHERE NVL(T.ENVIAR_EMAIL_TRANSPORTADORA, 0) = 1",
        "   AND R.SEQUENCIAL_ROMANEIO IN (SELECT N.SEQUENCIAL_ROMANEIO FROM TALVO_MAT.NOTA_SAIDA N",
        "                                   JOIN TALVO.CLAUSULA_IN CI ON CI.NUMERO = N.ID_NOTA_FISCAL",
        "                                  WHERE CI.CHAVE = 15)",
        " ORDER BY R.SEQUENCIAL_ROMANEIO DESC"});
    qryAutoTexto.SQL().Add("SELECT ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO FROM TALVO.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID");
    Q_DadosEmailTransp.SQL().SetStrings({
        "SELECT EE.EMAIL DESTINO, E.MAIL_FATURAMENTO_SAIDA REMETENTE, E.RAZAO_SOCIAL",
        "  FROM TALVO_VEN.TRANSPORTADORA T",
        "  JOIN TALVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = T.ID_ENTIDADE",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :EMPRESA",
        " WHERE T.SEQUENCIAL_TRANSPORTADORA = :TRANSPORTADORA",
        " ORDER BY EE.ID_ENTIDADE_EMAIL"});
    // The block commits by itself, so each notification stays stored even if a later one fails.
    Q_InserirNotificacao.SQL().SetStrings({
        "BEGIN",
        "  INSERT INTO TALVO.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,",
        "         USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA,",
        "         CHAVE, CODIGO_EMPRESA)",
        "  VALUES (:ID, :PROCESSO, TRUNC(SYSDATE), TRIM(USER), 'E', :REMETENTE, :DESTINATARIO,",
        "          :ASSUNTO, :MENSAGEM, 0, 'TALVO_NFE.NOTA_FISCAL', :CHAVE, :EMPRESA);",
        "  COMMIT;",
        "END;"});
}

// The carriers that asked for it get, per load manifest, the list of its invoices in e-mails
// queued as notifications.
void TF_eDoc::EnviarEmailTransportadora(Query& Selecao)
{
    // Marks left from an earlier run would bring their manifests into this one, so the key is
    // emptied first.
    U_TALVO::LimpaClausulaIn(15);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        if (Selecao.FieldByName("SITUACAO").AsString() == "A")
            U_TALVO::InsereClausulaIn(15, Variant(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
    // The company and invoice id of the last row serve for all e-mails of this run. The caller's
    // cursor stays on that row.
    Selecao.Last();
    const Variant empresa = Selecao.FieldByName("CODIGO_EMPRESA").AsVariant();
    const Variant nota = Selecao.FieldByName("ID_NOTA_FISCAL").AsVariant();
    std::vector<NotaTransportadora> notas;
    // Reopened so that it sees the marks just inserted.
    Q_Transportadora.Close();
    Q_Transportadora.Open();
    for (Query& q = Q_Transportadora; !q.Eof(); q.Next()) {
        const auto campo = [&q](const char* nome) { return q.FieldByName(nome).AsString(); };
        notas.push_back({campo("SEQUENCIAL_ROMANEIO"), campo("SEQUENCIAL_TRANSPORTADORA"), campo("ID_AUTO_TEXTO"),
                         campo("PLACA_VEICULO"), campo("RAZAO_SOCIAL"), campo("SEQUENCIAL_PEDIDO"),
                         campo("NOTA_SAIDA"), campo("DATA_EMISSAO"), campo("CHAVE_ACESSO"), campo("PESO_BRUTO"),
                         campo("VALOR_TOTAL")});
    }
    Q_Transportadora.Close();
    if (notas.empty())
        return;
    exibirLog("Enviando e-mail para Transportadora ...", clBlack);
    // An e-mail is created together with its first invoice, so front is valid. That invoice can
    // speak for the rest because they share one manifest, and with it the carrier and the plate.
    for (const EmailTransportadora& email : AgrupaNotasTransportadora(notas))
        EnfileiraEmailTransportadora(notas[email.notas.front()], email.lista, empresa, nota);
    exibirLog("Envio de email para Transportadora finalizado.", clBlack);
}

void TF_eDoc::EnfileiraEmailTransportadora(const NotaTransportadora& Nota, const std::string& Lista,
                                           const Variant& Empresa, const Variant& IdNota)
{
    struct Modelo {
        std::string assunto, mensagem;
        Variant processo;
    };
    std::optional<Modelo> modelo;
    qryAutoTexto.Close();
    // A carrier without a template gets NULL, which equals nothing in SQL, so no row comes back
    // and the method stops with the log line below.
    qryAutoTexto.ParamByName("ID").SetValue(Nota.modelo.empty() ? Variant::Null() : Variant(Nota.modelo));
    qryAutoTexto.Open();
    if (!qryAutoTexto.IsEmpty())
        modelo = Modelo{qryAutoTexto.FieldByName("ASSUNTO").AsString(), qryAutoTexto.FieldByName("MENSAGEM").AsString(),
                        qryAutoTexto.FieldByName("ID_PROCESSO_NOTIFICACAO").AsVariant()};
    qryAutoTexto.Close();
    if (!modelo) {
        exibirLog("Texto de E-mail da Transportadora (" + Nota.transportadora + ") não configurado!", clBlack);
        return;
    }
    struct Destino {
        std::string destino, remetente, empresa;
    };
    std::vector<Destino> destinos;
    Q_DadosEmailTransp.Close();
    Q_DadosEmailTransp.ParamByName("EMPRESA").SetValue(Empresa);
    Q_DadosEmailTransp.ParamByName("TRANSPORTADORA").SetValue(Variant(Nota.transportadora));
    Q_DadosEmailTransp.Open();
    for (Query& q = Q_DadosEmailTransp; !q.Eof(); q.Next())
        destinos.push_back({q.FieldByName("DESTINO").AsString(), q.FieldByName("REMETENTE").AsString(),
                            q.FieldByName("RAZAO_SOCIAL").AsString()});
    Q_DadosEmailTransp.Close();
    if (destinos.empty()) {
        exibirLog("Nenhum e-mail da Transportadora (" + Nota.transportadora + ") configurado!", clBlack);
        return;
    }
    // The company name is taken from the first recipient, which is enough because the query is
    // limited to one company.
    const auto texto = [&](std::string t) {
        t = TrocaTag(t, "<placa_veiculo>", Nota.placa);
        t = TrocaTag(t, "<sequencial_romaneio>", Nota.romaneio);
        t = TrocaTag(t, "<razao_social_empresa>", destinos.front().empresa);
        return TrocaTag(t, "<razao_social_transportadora>", Nota.razaoSocial);
    };
    const std::string assunto = texto(modelo->assunto);
    // The list goes in last, so tag-like text inside it is not replaced by the earlier steps. The
    // subject does not receive the list.
    const std::string mensagem = TrocaTag(texto(modelo->mensagem), "<lista_dados_notas>", Lista);
    bool enviado = false;
    for (const Destino& d : destinos) {
        // The try is inside the loop so that a failure for one recipient is logged and the others
        // still get their row.
        try {
            Q_InserirNotificacao.ParamByName("ID").SetValue(Variant(U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO")));
            Q_InserirNotificacao.ParamByName("PROCESSO").SetValue(modelo->processo);
            Q_InserirNotificacao.ParamByName("REMETENTE").SetValue(Variant(d.remetente));
            Q_InserirNotificacao.ParamByName("DESTINATARIO").SetValue(Variant(d.destino));
            Q_InserirNotificacao.ParamByName("ASSUNTO").SetValue(Variant(assunto));
            Q_InserirNotificacao.ParamByName("MENSAGEM").SetValue(Variant(mensagem));
            Q_InserirNotificacao.ParamByName("CHAVE").SetValue(IdNota);
            Q_InserirNotificacao.ParamByName("EMPRESA").SetValue(Empresa);
            Q_InserirNotificacao.ExecSQL();
            enviado = true;
        } catch (const std::exception&) {
            exibirLog("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário", clBlack);
        }
    }
    // One queued row is enough for this message.
    if (enviado)
        exibirLog("E-mail do Romaneio (" + Nota.romaneio + ") enviado para Transportadora (" + Nota.transportadora + ").",
                  clBlack);
}

void TF_eDoc::btnExportaRomaneioExcelClick(Component*)
{
    // Active is tested first, so IsEmpty is asked only of an open query; without rows the click
    // does nothing.
    if (Q_Romaneio.Active() && !Q_Romaneio.IsEmpty())
        U_TALVO::ExportaGridExcel(*GridRomaneio);
}
