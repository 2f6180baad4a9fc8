/*
 * Sends a load manifest's orders to the traceability service one by one and records the outcome in
 * the database. A run reads the company's settings, lists the orders, builds and stores XML where
 * needed, then reads the order's XML back through a second connection and passes it to a SOAP
 * call. What goes out is thus the stored text, so storing has to come before sending. The console
 * routine holds the state of a run: the caller's XML, the orders generated so far and the last
 * answer. Errors travel as exceptions; one raised while sending ends the run.
 */
#include "integrations/U_IntegracaoSafeTrace.h"

#include "core/U_TALVO.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "integrations/WSIntegracaoSafeTrace.h"
#include "integrations/Webhooks_API_Conn.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <regex>
#include <stdexcept>

using platform::db::Query;
using platform::text::Trim;

namespace U_IntegracaoSafeTrace {

namespace {

const char* const kBanco = "Data_Base";

// Cuts off the fraction, so that a number held as a double prints as plain digits: 1234.0 gives
// "1234", where std::to_string on the double itself would give "1234.000000".
std::string Numero(double valor)
{
    return std::to_string(static_cast<long long>(valor));
}

// Where an XML is stored: the table, its id and the id's sequence, and its key.
struct Documento {
    const char* tabela;
    const char* id;
    const char* sequencia;
    const char* chave;
};
// These names are pasted into the SQL text, so they have to stay constants of the code; the key's
// value and the XML are bound as parameters.
const Documento kRomaneio{"TALVO_VEN.SAFETRACE", "ID_SAFETRACE", "TALVO_VEN.SQ_SAFETRACE", "SEQUENCIAL_ROMANEIO"};
const Documento kPedido{"TALVO_VEN.SAFETRACE_PEDIDO", "ID_SAFETRACE_PEDIDO", "TALVO_VEN.SQ_SAFETRACE_PEDIDO",
                        "SEQUENCIAL_PEDIDO"};

// Updates the row of the key, or inserts one with the next id, the situation "E" and no manual send.
void GravaDocumento(const Documento& d, double valorChave, const std::string& xml)
{
    Query atualiza("Q_AtualizaSafeTrace", kBanco);
    atualiza.SQL().Add(std::string("UPDATE ") + d.tabela + " SET XML_REMESSA = :XML, DATA_GERACAO = SYSDATE,");
    atualiza.SQL().Add(std::string("       USUARIO_GERACAO = USER WHERE ") + d.chave + " = :CHAVE");
    atualiza.ParamByName("XML").SetAsString(xml);
    atualiza.ParamByName("CHAVE").SetAsFloat(valorChave);
    atualiza.ExecSQL();
    // The row count chooses between update and insert. The update leaves SITUACAO and
    // ENVIADO_MANUAL as they were; the insert gives them their first values.
    if (atualiza.RowsAffected() > 0)
        return;
    Query insere("Q_InsereSafeTrace", kBanco);
    insere.SQL().Add(std::string("INSERT INTO ") + d.tabela + " (" + d.id + ", " + d.chave + ", XML_REMESSA, DATA_GERACAO,");
    insere.SQL().Add("       USUARIO_GERACAO, SITUACAO, ENVIADO_MANUAL)");
    insere.SQL().Add(std::string("VALUES (") + d.sequencia + ".NEXTVAL, :CHAVE, :XML, SYSDATE, USER, 'E', 0)");
    insere.ParamByName("XML").SetAsString(xml);
    insere.ParamByName("CHAVE").SetAsFloat(valorChave);
    insere.ExecSQL();
}

// Puts the storage prefix before a database error. The callers' Serializado argument is evaluated
// before this try is entered, so a serialization failure keeps its own prefix and does not get
// both.
void Grava(const Documento& d, double valorChave, const std::string& xml)
{
    try {
        GravaDocumento(d, valorChave, xml);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Erro na gravação do XML de Integração Safe Trace ") + e.what());
    }
}

std::string Serializado(const Contract& objeto)
{
    std::string xml;
    try {
        GerarXMLSafeTrace(objeto, xml);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            std::string("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") + e.what());
    }
    return xml;
}

// The second connection, its role enabled, its NLS settings and company those of the shared one.
void AbreConexaoSafeTrace(platform::db::Database& conexao)
{
    conexao.Params.SetText("BLOB SIZE=32768\nBLOBS TO CACHE=32768\n");
    Webhooks_API_Conn::AbreConexaoIntegracao(conexao);
    const platform::db::Database* compartilhada = platform::db::Database::Find(kBanco);
    // The queries find their connection by the name "SafeTrace", which must match the one
    // EnviarXMLPedidoSafeTrace gives to the Database it passes in.
    Query nls("Q_NlsSafeTrace", "SafeTrace");
    nls.SQL().Add("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
    nls.ExecSQL();
    Query empresa("Q_EmpresaSafeTrace", "SafeTrace");
    empresa.SQL().Add("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;");
    // The company comes as text from the shared connection's parameters: "7" gives 7, and text
    // that is not an integer gives 1.
    empresa.ParamByName("empresa").SetAsFloat(
        static_cast<double>(platform::text::StrToInt64Def(compartilhada->Params.Value("DEFAULT COMPANY"), 1)));
    empresa.ExecSQL();
}

struct Configuracao {
    // Stays 0 when the company has no row in PARAMETROS, which EnviarRomaneioSafeTrace treats as
    // integration switched off.
    int integra = 0;
    std::string url, usuario, senha, destinatario;
    double idAutoTexto = 0;
};

Configuracao LeConfiguracao(int Empresa)
{
    Query q("Q_ParametrosSafeTrace", kBanco);
    q.SQL().Add("SELECT INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE,");
    q.SQL().Add("       DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE");
    q.SQL().Add("  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    q.ParamByName("EMPRESA").SetAsInteger(Empresa);
    q.Open();
    Configuracao c;
    if (q.Eof())
        return c;
    c.integra = q.FieldByName("INTEGRA_SAFE_TRACE").AsInteger();
    c.url = q.FieldByName("URL_SAFE_TRACE").AsString();
    // User and password are trimmed here, so Verifica can test them directly. The address and the
    // recipient keep their stored text, and Verifica trims them just for its test.
    c.usuario = Trim(q.FieldByName("USUARIO_SAFE_TRACE").AsString());
    c.senha = Trim(q.FieldByName("SENHA_SAFE_TRACE").AsString());
    c.destinatario = q.FieldByName("DESTINATARIO_SAFE_TRACE").AsString();
    c.idAutoTexto = q.FieldByName("ID_AUTO_TEXTO_SAFE_TRACE").AsFloat();
    return c;
}

// Stops at the first missing setting, in the order address, user, password, recipient, so several
// gaps show up one run at a time.
void Verifica(const Configuracao& c)
{
    if (Trim(c.url).empty())
        throw std::runtime_error("URL do webservice não está parametrizado!");
    if (c.usuario.empty())
        throw std::runtime_error("O Usuário do webservice não está parametrizado!");
    if (c.senha.empty())
        throw std::runtime_error("A Senha do webservice não está parametrizado!");
    if (Trim(c.destinatario).empty())
        throw std::runtime_error(
            "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!");
}

// The manifest's traced orders, whether the customer itself is active and whether its XML is stored.
void PedidosDoRomaneio(Query& q, double NumeroRomaneio)
{
    // This is the flag of the order's own customer. It can be 0 in a listed row, because the
    // EXISTS below also admits customers that are merely grouped with an active one.
    q.SQL().Add("SELECT PE.SEQUENCIAL_PEDIDO, NVL(C.ATIVO_SAFE_TRACE, 0) ATIVO_SAFE_TRACE,");
    q.SQL().Add("       (SELECT COUNT(*) FROM TALVO_VEN.SAFETRACE_PEDIDO SP WHERE SP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO");
    q.SQL().Add("           AND SP.XML_REMESSA IS NOT NULL) ARMAZENADOS");
    q.SQL().Add("  FROM TALVO_VEN.PEDIDO PE");
    q.SQL().Add("  JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE");
    q.SQL().Add(" WHERE PE.SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.SQL().Add("   AND PA.INTEGRA_SAFE_TRACE = 1");
    // Customers are grouped by CGC_MATRIZ, or by their own CGC when that is null. If A has CGC 100
    // and no CGC_MATRIZ, and B has CGC 200 and CGC_MATRIZ 100, both get the key 100, so an active
    // A brings in B's orders too. A customer with both columns null is left out, since NULL equals
    // nothing in SQL.
    q.SQL().Add("   AND EXISTS (SELECT 1 FROM TALVO_FIN.CLIENTE G WHERE NVL(G.ATIVO_SAFE_TRACE, 0) = 1");
    q.SQL().Add("                  AND NVL(G.CGC_MATRIZ, G.CGC) = NVL(C.CGC_MATRIZ, C.CGC))");
    q.SQL().Add(" ORDER BY PE.SEQUENCIAL_PEDIDO");
    q.ParamByName("ROMANEIO").SetAsFloat(NumeroRomaneio);
    q.Open();
}

// The orders generated in this run gather in Gerados, so that the manifest's stored XML holds them all.
void EnviaPedido(const Configuracao& c, std::string& XML, bool Gravar, double Pedido, double NumeroRomaneio,
                 int Empresa, Contract& Gerados, std::string& resposta)
{
    // XML works as a switch here: its text is not sent, and nothing in this function fills it.
    // Empty means that the order is built now; otherwise the row already stored is used.
    if (XML.empty()) {
        const std::unique_ptr<Contract> romaneio = CriarRomaneioSafeTrace(Pedido, NumeroRomaneio);
        for (std::size_t i = 0; i < romaneio->ItemCount("pedidos"); ++i)
            Gerados.AddItem("pedidos", romaneio->Item("pedidos", i));
        // Runs again for each order generated, with the list gathered so far. If orders 10 and 11
        // are both generated, the first call stores the manifest with 10; the second stores it
        // with 10 and 11 and updates the row of 10 once more.
        if (Gravar)
            GravarXMLSafeTrace(Gerados, NumeroRomaneio);
    }
    EnviarXMLPedidoSafeTrace(c.url, c.usuario, c.senha, resposta, Pedido, NumeroRomaneio, Empresa);
    // An error can come as the text of a normal answer, so "falha" in any case counts as a
    // failure: "Falha: x" is compared as "FALHA: X". An empty answer, as for an order whose
    // customer is not active, passes.
    if (platform::text::UpperCase(resposta).find("FALHA") != std::string::npos)
        throw std::runtime_error(resposta + " Pedido: " + Numero(Pedido));
}

}

void GravarXMLSafeTrace(const Contract& Romaneio, double NumeroRomaneio)
{
    Grava(kRomaneio, NumeroRomaneio, Serializado(Romaneio));
    for (std::size_t i = 0; i < Romaneio.ItemCount("pedidos"); ++i) {
        const Contract& pedido = Romaneio.Item("pedidos", i);
        // The order's number is the key of its row and has to be numeric text: "1234" gives 1234,
        // while text that does not start with a number makes std::stod throw, without the prefix
        // of Grava.
        Grava(kPedido, std::stod(pedido.GetString("numeroPedido")), Serializado(pedido));
    }
}

void EnviarXMLPedidoSafeTrace(const std::string& URL, const std::string& Usuario, const std::string& Senha,
                              std::string& Retorno, double Pedido, double NumeroRomaneio, int Empresa)
{
    // Opened and closed for each order sent. It is a separate Oracle session and sees committed
    // rows only, so XML written on the shared connection must be committed before this read.
    platform::db::Database conexao("SafeTrace");
    AbreConexaoSafeTrace(conexao);
    Query q("Q_XMLPedidoSafeTrace", "SafeTrace");
    q.SQL().Add("SELECT SP.XML_REMESSA");
    q.SQL().Add("  FROM TALVO_VEN.SAFETRACE_PEDIDO SP");
    q.SQL().Add("  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = SP.SEQUENCIAL_PEDIDO");
    q.SQL().Add("  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE");
    // Both keys have to match, so an order that has moved to another manifest yields no row and
    // nothing is sent.
    q.SQL().Add(" WHERE SP.SEQUENCIAL_PEDIDO = :PEDIDO AND PE.SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.SQL().Add("   AND NVL(C.ATIVO_SAFE_TRACE, 0) = 1 AND SP.XML_REMESSA IS NOT NULL");
    q.ParamByName("PEDIDO").SetAsFloat(Pedido);
    q.ParamByName("ROMANEIO").SetAsFloat(NumeroRomaneio);
    q.Open();
    std::string respostas;
    for (q.First(); !q.Eof(); q.Next()) {
        std::string resposta;
        ChamarEnvioXMLSafeTrace(URL, q.FieldByName("XML_REMESSA").AsString(), Usuario, Senha, Empresa, resposta);
        // Two answers "OK" give "OK, OK"; the separator is left out while nothing has been
        // gathered.
        respostas += (respostas.empty() ? "" : ", ") + resposta;
    }
    q.Close();
    conexao.Close();
    Retorno = respostas;
}

void ChamarEnvioXMLSafeTrace(const std::string& URL, const std::string& XML, const std::string& Usuario,
                             const std::string& Senha, int Empresa, std::string& Retorno)
{
    platform::net::HttpOptions opcoes;
    opcoes.connectTimeout =
        platform::os::Settings::Current().Milliseconds("safetrace", "connect_timeout_ms", std::chrono::milliseconds(10000));
    // The setting is named read_timeout_ms but sets the total limit of the call, 60 seconds by
    // default, against 10 seconds for connecting.
    opcoes.totalTimeout =
        platform::os::Settings::Current().Milliseconds("safetrace", "read_timeout_ms", std::chrono::milliseconds(60000));
    auto rio = std::make_shared<platform::net::soap::THTTPRIO>(opcoes);
    rio->Auth = platform::net::HttpAuth::Basic(Usuario, Senha);
    try {
        // The password travels twice, in the Basic authentication and as the third argument of the
        // operation, so a change to it has to reach both.
        Retorno = WSIntegracaoSafeTrace::GetLeitorCarnesWS(URL, rio)->xml(XML, std::to_string(Empresa), Senha);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Falha na comunicação com o WebService Safe Trace ") + e.what());
    }
}

void MarcarEnvioSafeTrace(const std::string& Situacao, double NumeroRomaneio)
{
    Query q("Q_MarcaSafeTrace", kBanco);
    // Stamps the date and user of the sending along with the situation. When the manifest has no
    // row in SAFETRACE, the update changes nothing and raises no error.
    q.SQL().Add("UPDATE TALVO_VEN.SAFETRACE SET SITUACAO = :SITUACAO, DATA_ENVIO = SYSDATE, USUARIO_ENVIO = USER");
    q.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.ParamByName("SITUACAO").SetAsString(Situacao);
    q.ParamByName("ROMANEIO").SetAsFloat(NumeroRomaneio);
    q.ExecSQL();
}

void AtualizarSituacaoSafeTrace(const std::string& Situacao, double NumeroRomaneio)
{
    // "E" also stamps the sending; another situation, such as "P", changes SITUACAO alone, so the
    // stamp of an order sent earlier in the run remains.
    if (Situacao == "E")
        return MarcarEnvioSafeTrace(Situacao, NumeroRomaneio);
    Query q("Q_SituacaoSafeTrace", kBanco);
    q.SQL().Add("UPDATE TALVO_VEN.SAFETRACE SET SITUACAO = :SITUACAO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.ParamByName("SITUACAO").SetAsString(Situacao);
    q.ParamByName("ROMANEIO").SetAsFloat(NumeroRomaneio);
    q.ExecSQL();
}

void NotificarFalhaSafeTrace(const std::string& Destinatario, const std::string& Retorno, int Empresa,
                             double IdAutoTexto, double NumeroRomaneio)
{
    Query modelo("Q_ModeloSafeTrace", kBanco);
    modelo.SQL().Add("SELECT PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO, A.ASSUNTO, A.MENSAGEM");
    modelo.SQL().Add("  FROM TALVO.AUTO_TEXTO A");
    modelo.SQL().Add("  JOIN TALVO.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO");
    modelo.SQL().Add(" WHERE A.ID_AUTO_TEXTO = :ID");
    modelo.ParamByName("ID").SetAsFloat(IdAutoTexto);
    modelo.Open();
    // Without a template row every field reads as empty, which makes the fixed message and subject
    // below take over. A template with an empty MENSAGEM or ASSUNTO falls back in the same way,
    // field by field.
    const auto campo = [&](const char* nome) { return modelo.Eof() ? std::string() : modelo.FieldByName(nome).AsString(); };
    const platform::text::Variant idSafeTrace = U_TALVO::PrimeiroValor(
        {"SELECT ID_SAFETRACE FROM TALVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"},
        {{"ROMANEIO", platform::text::Variant(NumeroRomaneio)}});
    std::string mensagem = campo("MENSAGEM").empty()
                               ? "Falha ao enviar o XML de Integração Safe Trace para o romanenio <SEQUENCIAL_ROMANEIO>."
                               : campo("MENSAGEM");
    // The answer is appended before the replacement, so a placeholder inside it is replaced as
    // well. For manifest 512 the fixed text ends in "romanenio 512." with the answer right behind
    // it; the placeholder also matches in lower case.
    mensagem = std::regex_replace(mensagem + Retorno, std::regex("<SEQUENCIAL_ROMANEIO>", std::regex::icase),
                                  Numero(NumeroRomaneio));
    const std::string assunto =
        campo("ASSUNTO").empty() ? "Falha envio/estrutura Integração Safe Trace" : campo("ASSUNTO");
    try {
        Query insere("Q_NotificacaoSafeTrace", kBanco);
        insere.SQL().Add("BEGIN");
        insere.SQL().Add("  INSERT INTO TALVO.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,");
        insere.SQL().Add("         USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA,");
        insere.SQL().Add("         CHAVE, CODIGO_EMPRESA)");
        insere.SQL().Add("  VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), TRIM(USER), 'E',");
        insere.SQL().Add("          :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, 'TALVO_VEN.SAFETRACE', :CHAVE,");
        insere.SQL().Add("          :CODIGO_EMPRESA);");
        // Commits the whole transaction of the shared session, not just the notice: the situation
        // "P" that EnviarRomaneioSafeTrace writes beforehand is made permanent here if still
        // pending. It is not reached when the INSERT fails.
        insere.SQL().Add("  COMMIT;");
        insere.SQL().Add("END;");
        insere.ParamByName("ID_NOTIFICACAO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO.SQ_NOTIFICACAO"));
        // Bound as null, not 0, when there is no template, so the notice does not point to a
        // process that may not exist.
        insere.ParamByName("ID_PROCESSO_NOTIFICACAO").SetValue(modelo.Eof() ? platform::text::Variant::Null()
                                                                            : modelo.FieldByName("ID_PROCESSO_NOTIFICACAO").Value());
        insere.ParamByName("REMETENTE").SetAsString(campo("REMETENTE_DEFAULT"));
        insere.ParamByName("DESTINATARIO").SetAsString(Destinatario);
        insere.ParamByName("ASSUNTO").SetAsString(assunto);
        insere.ParamByName("MENSAGEM").SetAsString(mensagem);
        // Holds the ID_SAFETRACE of the row in the table named by TABELA, not the manifest's
        // number, and "0" when no id was found.
        insere.ParamByName("CHAVE").SetAsString(Numero(idSafeTrace.IsNull() ? 0 : idSafeTrace.AsFloat()));
        insere.ParamByName("CODIGO_EMPRESA").SetAsInteger(Empresa);
        insere.ExecSQL();
    } catch (const std::exception& e) {
        platform::ui::MessageDlg(std::string("Erro ao gerar Notificação. Erro: ") + e.what(),
                                 platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    }
}

}

void EnviarRomaneioSafeTrace(std::string& XML, bool Gerar, int Empresa, double Romaneio)
{
    using namespace U_IntegracaoSafeTrace;
    const Configuracao c = LeConfiguracao(Empresa);
    if (c.integra != 1)
        return;
    // Stands before the try, so a missing setting goes straight to the caller, with no change of
    // situation and no notice.
    Verifica(c);
    // Declared outside the try so that the handler can add the service's answer to the notice.
    std::string resposta;
    Contract gerados(WSIntegracaoSafeTrace::romaneio);
    gerados.SetEmptyList("pedidos");
    try {
        Query q("Q_RomaneioSafeTrace", kBanco);
        PedidosDoRomaneio(q, Romaneio);
        for (q.First(); !q.Eof(); q.Next()) {
            const double pedido = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
            const bool ativo = q.FieldByName("ATIVO_SAFE_TRACE").AsInteger() == 1;
            // Once cleared, XML stays empty for the rest of the loop, and for the caller. If XML
            // arrives filled and of the orders A, B and C only B, of an active customer, has
            // nothing stored, A goes out as stored while B and C are both generated. An order of
            // an inactive customer does not clear it, since its XML would not be sent.
            if (ativo && q.FieldByName("ARMAZENADOS").AsInteger() == 0)
                XML.clear();
            EnviaPedido(c, XML, Gerar, pedido, Romaneio, Empresa, gerados, resposta);
            // Repeated after each order, so the manifest already reads "E" after the first one; a
            // failure in a later order turns it to "P".
            MarcarEnvioSafeTrace("E", Romaneio);
        }
    } catch (const std::exception& e) {
        // The situation is written before the notice so that the commit inside the notice covers
        // it. The exception is then thrown on, and the remaining orders are not tried.
        AtualizarSituacaoSafeTrace("P", Romaneio);
        NotificarFalhaSafeTrace(c.destinatario, resposta, Empresa, c.idAutoTexto, Romaneio);
        throw std::runtime_error(std::string("Falha no envio do XML. Erro: ") + e.what());
    }
}
