/*
 * Keeps the coupon rows of the point-of-sale database in step with the fiscal document manager,
 * from reading the account's parameters to storing the outcome of an answer.
 * setarParametrosEDocNFCe has to run first, because it leaves the server address, cookie,
 * delimiter and log origin in members that later calls share. The answer to a send passes through
 * ProcessarRetornoEnvioCupom and lerRetornoNFCe, which turn the manager's delimited text and words
 * into a TRetornoManager with a short situation code. The setar methods then write the situation
 * to the coupon, through ExecutaPDV on the point-of-sale connection. RegistrarLogNFCe and Fita
 * record the progress on screen and in the coupon's log columns.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_PDV_SQL.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The text after the first occurrence of the marker, the whole text when it is missing.
std::string Apos(const std::string& texto, const std::string& marca)
{
    const auto p = texto.find(marca);
    // A missing marker gives an empty string, so in a chain of cuts the later pieces come out
    // empty too.
    return p == std::string::npos ? std::string() : texto.substr(p + marca.size());
}

// With the marker absent, find gives npos and substr keeps the whole text, so a missing end marker
// does not lose the value.
std::string Antes(const std::string& texto, const std::string& marca) { return texto.substr(0, texto.find(marca)); }

using U_eDoc::PDV::PrimeiraLinha;

std::string Limpo(std::string texto)
{
    // The two separators become blanks first, so that TiraEspacos handles them like spaces:
    // "Normal;" ends as "Normal".
    for (char& c : texto)
        if (c == '|' || c == ';')
            c = ' ';
    return U_TALVO::TiraEspacos(texto);
}

}

void TF_eDoc::MontaConsultasNFCe()
{
    // Each line is appended to the query's text, so a second run of this method would double the
    // statement. A SEQUENCIAL_PDV of 0 switches the terminal filter off, and the order then makes
    // the company's lowest terminal the first row. DECODE turns a null or 0 contingency type into
    // 9, while a 4 stays 4. PARAMETROS_VENDA is left-joined, so a company without a row there
    // still gets its parameters, with a null SERIE_NFE.
    for (const char* l : {
             "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN,",
             "       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, P.VERSAO_XML_NFCE, P.VERSAO_XML,",
             "       TALVO.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC, PDV.NFCE_IMPRESSORA, PDV.FORMA_IMPRESSAO,",
             "       PDV.SERIE_NOTA, VE.SERIE_NFE, P.CONTINGENCIA_FORMA,",
             "       DECODE(NVL(P.TIPO_EMISSAO_CONTINGENCIA, 0), 0, 9, P.TIPO_EMISSAO_CONTINGENCIA) TIPO_EMISSAO_CONTINGENCIA,",
             "       NVL(P.CONTINGENCIA_MOTIVO, 'Contingência OFFLINE configurada automaticamente pelo sistema')",
             "       CONTINGENCIA_MOTIVO, P.IDENTIFICACAO_AMBIENTE_NFCE, P.CODIGO_EMPRESA, PDV.SEQUENCIAL_PDV",
             "  FROM TALVO_PDV.PARAMETROS P",
             "  JOIN TALVO_PDV.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
             "  JOIN TALVO_PDV.PDV PDV ON PDV.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
             "  LEFT JOIN TALVO_PDV.PARAMETROS_VENDA VE ON VE.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
             " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
             "   AND (PDV.SEQUENCIAL_PDV = :SEQUENCIAL_PDV OR :SEQUENCIAL_PDV = 0)",
             " ORDER BY PDV.SEQUENCIAL_PDV"})
        Q_Parametros_NFCe_DBE.SQL().Add(l);
    // MAX without GROUP BY gives exactly one row, so a coupon without such an item shows as a null
    // value and not as an empty result. existeCST900NFCe depends on this when it tests IsNull.
    Q_existeCST900_NFCe.SQL().Add(
        "SELECT MAX(ID_CUPOM) ID_CUPOM FROM TALVO_PDV.CUPOM_ITEM WHERE ID_CUPOM = :ID_CUPOM AND ICMS_CST = '900'");
    // This statement and the next name their parameter P_ID_CUPOM because abrirCupom binds that
    // name on whichever query it receives.
    Q_NFCe.SQL().AddStrings({"SELECT SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE, SITUACAO_CUPOM_IGNORADO",
                             "  FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"});
    Q_Cancelamento_NFCe.SQL().AddStrings(
        {"SELECT CANCELAMENTO_DATA, SITUACAO, CANCELAMENTO_MOTIVO, NUMERO_CUPOM, DATA_EMISSAO, CHAVE_ACESSO, ID_CUPOM",
         "  FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"});
}

void TF_eDoc::abrirCupom(Query& Cupom, double idCupom)
{
    ConexaoPDV();
    // Closing first makes Open run the statement again. A query left open would go on showing the
    // row as it was before the latest update.
    Cupom.Close();
    Cupom.ParamByName("P_ID_CUPOM").SetValue(Variant(idCupom));
    Cupom.Open();
}

bool TF_eDoc::existeCST900NFCe(double idCupom)
{
    ConexaoPDV();
    Q_existeCST900_NFCe.Close();
    Q_existeCST900_NFCe.ParamByName("ID_CUPOM").SetValue(Variant(idCupom));
    Q_existeCST900_NFCe.Open();
    const bool existe = !Q_existeCST900_NFCe.FieldByName("ID_CUPOM").IsNull();
    Q_existeCST900_NFCe.Close();
    return existe;
}

platform::db::Database& TF_eDoc::ConexaoPDV()
{
    // The connection is looked up on each call and not kept, so its absence raises here with a
    // readable message. Several callers make this call for that check alone and drop the
    // reference.
    platform::db::Database* conexao = platform::db::Database::Find(kConexaoPDV);
    if (!conexao)
        throw std::runtime_error("A conexão do ponto de venda não está disponível nesta instalação.");
    return *conexao;
}

// Runs the lines as one block on the point-of-sale connection. Where a commit is wanted it is
// written in the block's own text, so look at the caller's lines to know whether the change
// outlives an open transaction.
void TF_eDoc::ExecutaPDV(const std::vector<std::string>& Linhas,
                         const std::vector<std::pair<std::string, Variant>>& Parametros, const std::string& Prefixo)
{
    ConexaoPDV();
    ExecutaBlocoEm(kConexaoPDV, Linhas, Parametros, Prefixo);
}

// Gives the first value of the result. Callers test it with IsNull where a missing row is a normal
// answer, as caixaFechado does.
Variant TF_eDoc::ValorPDV(const std::vector<std::string>& Linhas,
                          const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    ConexaoPDV();
    return U_TALVO::PrimeiroValorEm(kConexaoPDV, Linhas, Parametros);
}

// The manager's account of the point of sale: the terminal's parameters on the point-of-sale
// connection, or the company's NF-e parameters on the console's own.
void TF_eDoc::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                      TOrigemEnvio_Log Origem_Envio_log)
{
    // Stored before the parameters are read and kept even when none are found, since
    // cancelarDocumentoManager and inutilizarDocumentoManager choose their parameter query by it.
    FtipoConexao = tipoConexao;
    Query* parametros = &Q_Parametros;
    if (tipoConexao == TTipoConexao::tcDBE) {
        ConexaoPDV();
        Q_Parametros_NFCe_DBE.Close();
        Q_Parametros_NFCe_DBE.ParamByName("CODIGO_EMPRESA").SetValue(Variant(empresa));
        Q_Parametros_NFCe_DBE.ParamByName("SEQUENCIAL_PDV").SetValue(Variant(Sequencial_PDV));
        // The query stays open after this method: printing reads FORMA_IMPRESSAO and
        // NFCE_IMPRESSORA from it later, and the cancel and disable requests take CNPJ, and cancel
        // also EDOC_GRUPO, from it.
        Q_Parametros_NFCe_DBE.Open();
        parametros = &Q_Parametros_NFCe_DBE;
    } else {
        Q_Parametros.Close();
        Q_Parametros.ParamByName("codigo_empresa").SetValue(Variant(empresa));
        Q_Parametros.Open();
    }
    // Without a row the method returns quietly, and the address, cookie, delimiter and log origin
    // keep what an earlier call gave them.
    if (parametros->IsEmpty())
        return;
    const auto campo = [parametros](const char* nome) { return parametros->FieldByName(nome).AsString(); };
    const std::pair<const char*, const char*> exigidos[] = {
        {"EDOC_HOST", "Atenção! Host não configurado!"},       {"EDOC_PORTA", "Atenção! Porta não configurada!"},
        {"EDOC_GRUPO", "Atenção! Grupo não configurado!"},     {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
        {"EDOC_SENHA", "Atenção! Senha não configurada!"},     {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    // The six fields are checked before the first assignment, so a blank one raises its own
    // message while the account in use stays as it was. A value of nothing but spaces counts as
    // blank, and the first blank in the list's order is the one reported.
    for (const auto& [nome, mensagem] : exigidos)
        if (U_TALVO::TiraEspacos(campo(nome)).empty())
            throw std::runtime_error(mensagem);
    ServerURL = "http://" + campo("EDOC_HOST") + ":" + campo("EDOC_PORTA");
    cookie_ = U_eDoc::CookieManager(campo("CNPJ"), campo("EDOC_GRUPO"), campo("EDOC_USUARIO"), campo("EDOC_SENHA"));
    // The answer parsers cut at this text, and lerRetornoNFCe refuses a line that does not contain
    // it.
    delimitador = campo("EDOC_DELIMITADOR");
    // RegistrarLogNFCe decides by this origin whether a message goes to the database and whether
    // the tape replaces or extends the stored log.
    fOrigemEnvioNota = Origem_Envio_log;
}

// Writes the database log first and adds the line to the tape afterwards. With a tape,
// LOG_OPERACAO_VENDA receives the tape as it stands before the new line, so that line is stored by
// the next call that writes. Without a tape, LOG_OPERACAO_ENVIO receives Ocorrencia itself. An
// idCupom of 0 skips the database and leaves just the screen.
void TF_eDoc::RegistrarLogNFCe(const std::string& Ocorrencia, RichEdit* mmFita, double idCupom)
{
    // The word "Gravar" is a command and not a message: it forces the write even under
    // oeGerenciadoreDOC, and it is not added to the tape.
    const bool gravar = Ocorrencia == "Gravar";
    if (fOrigemEnvioNota != TOrigemEnvio_Log::oeGerenciadoreDOC || gravar) {
        std::string texto = mmFita ? U_eDoc::TextoLista(mmFita->Lines()) : "   ";
        if (idCupom > 0) {
            try {
                // Under oeGerenciadoreDOC the tape is joined to the log already stored, while for
                // other origins it replaces the column. The line break is added when the old log
                // lacks one: "a" and the tape "b" give "a", a break and "b", and an old log that
                // already ends in a break gets no second one.
                if (fOrigemEnvioNota == TOrigemEnvio_Log::oeGerenciadoreDOC) {
                    const Variant anterior = ValorPDV({"SELECT LOG_OPERACAO_VENDA FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :ID"},
                                                      {{"ID", Variant(idCupom)}});
                    // The tape goes on one more line after the stored log.
                    const std::string log = anterior.IsNull() ? std::string() : anterior.AsString();
                    texto = log + (log.empty() || log.back() == '\n' ? "" : "\r\n") + texto;
                }
                if (mmFita)
                    ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET LOG_OPERACAO_VENDA = :LOG WHERE ID_CUPOM = :ID"},
                               {{"LOG", Variant(texto)}, {"ID", Variant(idCupom)}}, "");
                else  // the send message is kept to the column's width
                    ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET LOG_OPERACAO_ENVIO = SUBSTR(:LOG, 1, 4000) WHERE ID_CUPOM = :ID"},
                               {{"LOG", Variant(Ocorrencia)}, {"ID", Variant(idCupom)}}, "");
            } catch (const std::exception& e) {
                // A failed log write raises, so a caller that has to carry on must catch it, as
                // enviarNFCeManager does around its own error line.
                throw std::runtime_error(
                    std::string("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") + e.what());
            }
        }
    }
    if (mmFita && !gravar)
        mmFita->AddLine("   " + Ocorrencia, clBlack);
}

void TF_eDoc::Fita(RichEdit* mmFita, const std::string& Texto, double idCupom, TColor Cor)
{
    // The line arrives on the tape in black. For another colour the tape is read back, cleared and
    // rebuilt, with the earlier lines in their own attributes and the last one in Cor and bold.
    RegistrarLogNFCe(Texto, mmFita, idCupom);
    if (mmFita && Cor != clBlack && !mmFita->Lines().empty()) {
        const auto linhas = mmFita->Lines();
        std::vector<std::string> anteriores(linhas.begin(), linhas.end() - 1);
        // Lines and attributes must both be copied before Clear empties the tape. They are matched
        // by position, so attribute i belongs to line i.
        const auto atributos = mmFita->Attributes();
        mmFita->Clear();
        for (std::size_t i = 0; i < anteriores.size(); ++i)
            mmFita->AddLine(anteriores[i], atributos[i].Color, atributos[i].Bold);
        mmFita->AddLine(linhas.back(), Cor, true);
    }
}

TStatusNFCe TF_eDoc::ValidarStatusNFCe(const std::string& retorno)
{
    std::string texto;
    // Line breaks become blanks so that the cuts below can treat the answer as one line.
    for (char c : retorno)
        texto += (c == '\r' || c == '\n') ? ' ' : c;
    texto = U_TALVO::TiraEspacos(texto);
    TStatusNFCe status;
    // The markers are consumed from left to right, so their order in the answer matters. For
    // "AMBIENTE=X MODOATUAL=Normal SCAN=1234abc NORMAL=5678def [Estatística]" the results are
    // Ambiente "X", Modo 0, SitScan "abc" and SitSefaz "def".
    texto = Apos(texto, "AMBIENTE=");
    status.Ambiente = Limpo(Antes(texto, "MODOATUAL"));
    texto = Apos(texto, "MODOATUAL=");
    // The mode word ends at the next marker, the contingency service's or the normal one's.
    const std::string modo = Limpo(Antes(Antes(texto, "NORMAL="), "SCAN="));
    static const std::pair<const char*, int> modos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}};
    // The comparison is on the whole word, so "FSDA" and "FS" do not get in each other's way. A
    // word outside the table leaves Modo at its default.
    for (const auto& [nome, codigo] : modos)
        if (modo == nome)
            status.Modo = codigo;
    texto = Apos(texto, "SCAN=");
    // The four characters after the marker are dropped. A text of four or fewer gives an empty
    // string, which also keeps substr from being asked for a position past the end.
    texto = texto.size() > 4 ? texto.substr(4) : std::string();
    status.SitScan = Limpo(Antes(texto, "NORMAL="));
    texto = Apos(texto, "NORMAL=");
    texto = texto.size() > 4 ? texto.substr(4) : std::string();
    status.SitSefaz = Limpo(Antes(texto, "[Estatística]"));
    return status;
}

TStatusNFCe TF_eDoc::ValidarStatusNFeParametros(const std::string& retorno)
{
    const auto lido = U_eDoc::lerStatusManager(retorno, 13);
    TStatusNFCe status;
    status.Ambiente = lido.Ambiente;
    status.SitScan = lido.SitScan;
    status.SitSefaz = lido.SitSefaz;
    // This table knows more modes than the one in ValidarStatusNFCe, and SVCAN and EPEC share the
    // code 4. A caller cannot tell those two apart from Modo alone.
    static const std::pair<const char*, int> modos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1},    {"DPEC", 2},
                                                        {"SCAN", 3},   {"SVCAN", 4}, {"EPEC", 4}, {"SVCRS", 5}};
    for (const auto& [nome, codigo] : modos)
        if (lido.Modo == nome)
            status.Modo = codigo;
    return status;
}

TStatusNFCe TF_eDoc::ConsultarStatusNFCe(RichEdit* mmFita)
{
    try {
        // The coupon id is 0 in the status consults, so their messages go to the tape and not to a
        // coupon's log.
        RegistrarLogNFCe("Consultando Status do Serviço...", mmFita, 0);
        const std::string resposta = ManagerGet("/ManagerAPIWeb/nfce/status");
        const TStatusNFCe status = ValidarStatusNFCe(resposta);
        RegistrarLogNFCe("   " + resposta, mmFita, 0);
        return status;
    } catch (const std::exception& e) {
        // Rethrown as a plain runtime_error: the text survives but the original type does not, so
        // callers cannot catch this failure as EManagerEDoc.
        throw std::runtime_error(e.what());
    }
}

TStatusNFCe TF_eDoc::ConsultarStatusNFe(RichEdit* mmFita)
{
    try {
        RegistrarLogNFCe("Consultando Status do Serviço...", nullptr, 0);
        const std::string resposta = ManagerGet("/ManagerAPIWeb/nfe/status");
        TStatusNFCe status;
        // When this check answers true, the answer is neither validated nor parsed: the caller
        // gets a default status, and the raw text still goes to the tape.
        if (!verificarCertificadoVencido(resposta)) {
            validaException(resposta);
            status = ValidarStatusNFeParametros(resposta);
        }
        RegistrarLogNFCe("   " + resposta, mmFita, 0);
        return status;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

void TF_eDoc::CarregarMotivosContingenciaNFCe(ComboBox& Combo)
{
    if (!Q_Parametros_NFCe_DBE.Active()) {
        ConexaoPDV();
        Q_Parametros_NFCe_DBE.Open();
    }
    // The extra ";" closes the last reason, so the loop needs no separate case for the tail.
    // "A;;B" becomes "A;;B;" and yields A and B, because blank pieces are skipped.
    std::string motivos = Q_Parametros_NFCe_DBE.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString() + ";";
    for (std::size_t fim; (fim = motivos.find(';')) != std::string::npos; motivos.erase(0, fim + 1))
        if (const std::string motivo = U_TALVO::TiraEspacos(motivos.substr(0, fim)); !motivo.empty())
            Combo.Items.push_back(motivo);
    // No reason is preselected. The new items are added after those the combo already holds.
    Combo.SetItemIndex(-1);
}

double TF_eDoc::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio)
{
    // NEXTVAL uses up a number on each call, even when the send fails afterwards, so gaps in the
    // batch numbers are normal. NFC-e and NF-e count on separate sequences.
    return ValorPDV({TipoEnvio == TTipoEnvioNFCe::teNFCE ? "SELECT TALVO_PDV.SQ_NUMERO_LOTE_NFCE.NEXTVAL FROM DUAL"
                                                         : "SELECT TALVO_PDV.SQ_NUMERO_LOTE_NFE.NEXTVAL FROM DUAL"},
                    {})
        .AsFloat();
}

// Each state write is one block committed by itself.
void TF_eDoc::setarNFCeAutorizada(const TRetornoManager& Retorno)
{
    // DATA must be text in the TO_DATE mask, day first and 24-hour time; "nn" in the local format
    // stands for the minutes. When the manager gives no authorisation date, the clock of this
    // machine fills in.
    ExecutaPDV({"BEGIN",
                "  UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'A', NUMERO_PROTOCOLO = :PROTOCOLO,",
                "         DATA_AUTORIZACAO = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'),",
                "         CHAVE_ACESSO = :CHAVE",
                "   WHERE ID_CUPOM = :ID;",
                "  COMMIT;",
                "END;"},
               {{"PROTOCOLO", Variant(Retorno.protocolo)},
                {"DATA", Variant(U_TALVO::TiraEspacos(Retorno.dataAutorizacao).empty()
                                     ? platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", platform::text::Now())
                                     : Retorno.dataAutorizacao)},
                {"CHAVE", Variant(Retorno.chaveAcesso)},
                {"ID", Variant(Retorno.id_documento)}},
               "Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: ");
}

namespace {

std::vector<std::string> BlocoSituacao(const char* Situacao)
{
    // The situation letter becomes part of the statement's text while the coupon id is bound. The
    // COMMIT ends whatever transaction is open on the connection, so a caller inside one would
    // commit its other changes as well.
    return {"BEGIN", std::string("  UPDATE TALVO_PDV.CUPOM SET SITUACAO = '") + Situacao + "' WHERE ID_CUPOM = :ID;",
            "  COMMIT;", "END;"};
}

}

void TF_eDoc::setarNFCeDenegada(double idCupom)
{
    ExecutaPDV(BlocoSituacao("G"), {{"ID", Variant(idCupom)}}, "Problemas ao setar a situação da NFCe para Denegada!\r");
}

void TF_eDoc::setarNFCeDigitacao(double idCupom)
{
    ExecutaPDV(BlocoSituacao("D"), {{"ID", Variant(idCupom)}}, "Problemas ao setar a situação da NFCe para Digitação\r");
}

void TF_eDoc::setarNFCeProcessamento(double idCupom)
{
    ExecutaPDV(BlocoSituacao("P"), {{"ID", Variant(idCupom)}},
               "Problemas ao setar a situação da NFCe para Em Processamento!\r");
}

void TF_eDoc::SetarCupomNaoTransmitido(double id)
{
    ExecutaPDV(BlocoSituacao("B"), {{"ID", Variant(id)}},
               "Problemas ao setar a situação da NFCe para Não Transmitido\r");
}

void TF_eDoc::DescricaoSituacaoCupom(const std::string& situacao, std::string& descricao)
{
    // A failed lookup shows a warning and leaves descricao as it was, so a missing description
    // does not stop the reading of an answer.
    try {
        descricao = ValorPDV({"SELECT SUBSTR(TALVO_PDV.DESCRICAO_SITUACAO(:SITUACAO),1,100) DESCRICAO_SITUACAO FROM DUAL"},
                             {{"SITUACAO", Variant(situacao)}})
                        .AsString();
    } catch (const std::exception& e) {
        MessageDlg(std::string("Ocorreu o seguinte erro ao buscar a situação da NFCe:") + e.what(), MsgDlgType::Warning,
                   mbOK);
    }
}

// The consult fields in their order; the situation words become the coupon's states.
TRetornoManager TF_eDoc::lerRetornoNFCe(const std::string& Linha, double idCupom)
{
    TRetornoManager r;
    // An empty delimiter is refused as well, because searching for it would match at position 0
    // and cut nothing but empty fields.
    if (delimitador.empty() || !Contem(Linha, delimitador))
        throw std::runtime_error("O retorno não contém o delimitador configurado.");
    std::string resto = Linha;
    // Takes the text up to the next delimiter and removes both from resto. Once no delimiter is
    // left it returns the remainder, and after that empty strings, so a short line leaves its last
    // fields empty.
    const auto proximo = [&] {
        const auto fim = resto.find(delimitador);
        std::string valor = resto.substr(0, fim);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + delimitador.size());
        return valor;
    };
    // The order must match the field list that the consults request in kCamposCupom, since the
    // values carry no names. With "," as delimiter, "1,K,100,,AUTORIZADA" gives protocol "1", key
    // "K", code "100", an empty description and the situation "AUTORIZADA".
    for (std::string* campo : {&r.protocolo, &r.chaveAcesso, &r.codigoRetorno, &r.descricaoRetorno, &r.situacao,
                               &r.eMailEnviado, &r.destinatariosEmail, &r.dataCancelamento, &r.dataAutorizacao,
                               &r.numero_documento, &r.serie_documento, &r.protocoloCancelamento})
        *campo = proximo();
    // The XML comes last and takes the rest uncut, so delimiters inside it do no harm.
    if (!U_TALVO::TiraEspacos(resto).empty())
        r.xmlDestinatario = resto;
    if (!r.chaveAcesso.empty())
        r.digitoChaveAcesso = r.chaveAcesso.substr(r.chaveAcesso.size() - 1);
    r.id_documento = idCupom;
    const std::string palavra = platform::text::UpperCase(r.situacao);
    static const std::pair<const char*, const char*> situacoes[] = {
        {"AUTORIZADA", "A"}, {"CANCELADA", "C"}, {"DENEGADA", "G"}, {"REJEITADA", "D"}, {"INUTILIZADA", "D"}};
    // A word outside the table, such as "REGISTRADA" or "ENVIADA", stays as it is, and later code
    // compares it in that form.
    for (const auto& [texto, codigo] : situacoes)
        if (palavra == texto)
            r.situacao = codigo;
    const std::string motivo = platform::text::UpperCase(r.descricaoRetorno);
    static const char* abertos[] = {"INDEVIDO", "EXISTE NFE JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE",
                                    "INVALIDCONTENTTYPE", "OPERATION TIMED OUT", "NAO CONSTA NA BASE DE DADOS DA SEFAZ",
                                    "NÃO CONSTA NA BASE DE DADOS DA SEFAZ", "ENVIADA", "ENVIADO"};
    // These texts in the description mean that the outcome is still open, and they override the
    // situation word. "REJEITADA" first becomes "D", but with "Duplicidade" in the description it
    // ends as "P", so the coupon gets resolved and not discarded.
    bool aberto = std::any_of(std::begin(abertos), std::end(abertos), [&](const char* a) { return Contem(motivo, a); });
    // "NULL" is weaker than the list above: it opens the outcome only when the situation is not
    // already A, C or G. "CANCELADA" with a null description stays "C".
    if (!aberto && Contem(motivo, "NULL"))
        aberto = r.situacao.empty() || (r.situacao[0] != 'A' && r.situacao[0] != 'C' && r.situacao[0] != 'G');
    if (aberto)
        r.situacao = "P";
    if (!r.situacao.empty())
        DescricaoSituacaoCupom(r.situacao, r.descricaoSituacao);
    return r;
}

// The contingency of the mode in use turns a registration into its own situation.
void TF_eDoc::ProcessarRetornoEnvioCupom(const std::string&, const std::string& resposta, TRetornoManager& retorno,
                                         const std::string& modo, int TipoEnvio, double idCupom)
{
    // The record is cleared first, so nothing from an earlier answer survives, and the id is set
    // even when the answer is blank.
    retorno = {};
    retorno.id_documento = idCupom;
    try {
        const std::string r = platform::text::UpperCase(resposta);
        // The first three modes also need proof in the answer, such as "REGISTRADA" together with
        // "999" for FS-DA. The modes "FSDA" and "Contingencia Offline" count as contingency
        // whatever the answer says.
        const bool contingencia = (modo == "FS-DA" && Contem(r, "REGISTRADA") && Contem(r, "999")) ||
                                  (modo == "DPEC" && Contem(r, "DPEC") && Contem(r, "124") && Contem(r, "RECEBIDO")) ||
                                  (modo == "OFFLINE" && Contem(r, "REGISTRADA")) || modo == "FSDA" ||
                                  modo == "Contingencia Offline";
        // A document the manager does not hold answers nothing: its situation is empty, unless the
        // contingency says otherwise.
        if (const std::string linha = PrimeiraLinha(resposta); !U_TALVO::TiraEspacos(linha).empty()) {
            const TRetornoManager lido = lerRetornoNFCe(linha, idCupom);
            for (auto campo : {&TRetornoManager::protocolo, &TRetornoManager::chaveAcesso,
                               &TRetornoManager::digitoChaveAcesso, &TRetornoManager::codigoRetorno,
                               &TRetornoManager::descricaoRetorno, &TRetornoManager::situacao,
                               &TRetornoManager::descricaoSituacao, &TRetornoManager::eMailEnviado,
                               &TRetornoManager::destinatariosEmail, &TRetornoManager::descricaoFormaEmissao,
                               &TRetornoManager::dataCancelamento, &TRetornoManager::dataAutorizacao,
                               &TRetornoManager::numero_documento, &TRetornoManager::serie_documento,
                               &TRetornoManager::xmlDestinatario})
                retorno.*campo = lido.*campo;
        }
        // Outside contingency the record is returned just as it was read, or empty but for the id
        // when the manager holds no such document.
        if (!contingencia)
            return;
        // FS-DA and DPEC change the code alone and keep the situation read. OFFLINE with
        // "REGISTRADA" in the answer ends as "R", which aplicarRetornoNFCe later stores as "D".
        if (modo == "FS-DA")
            retorno.codigoRetorno = "999";
        else if (modo == "DPEC")
            retorno.codigoRetorno = "124";
        else if (modo == "OFFLINE")
            retorno.situacao = "R", retorno.descricaoSituacao = "Em Digitação";
        else if (retorno.situacao != "REGISTRADA")
            retorno.situacao = "P", retorno.descricaoSituacao = "Processamento";
        // TipoEnvio 1 selects the NF-e wording. An NFC-e sent in mode OFFLINE reads "NFCe emitida
        // em Contingência OFFLINE".
        retorno.descricaoRetorno = (TipoEnvio == 1 ? "NFe emitida em Contingência " : "NFCe emitida em Contingência ") + modo;
        retorno.descricaoFormaEmissao = modo;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \r") +
                                 e.what());
    }
}

std::string TF_eDoc::limparCDATA(std::string xml)
{
    // The test includes the "<" that opens the XML, but the erase takes just the nine characters
    // of "<![CDATA[", so that "<" is kept. "<![CDATA[<a/>]]>" ends as "<a/>".
    if (Contem(platform::text::UpperCase(xml), "<![CDATA[<"))
        xml.erase(0, 9);
    // The longer ending must be tried first. If "]]>" went first, the word before it would stay
    // behind in the XML.
    for (const char* marca : {"\\linedelimiter]]>", "]]>"})
        if (const auto p = xml.find(marca); p != std::string::npos)
            xml.erase(p, std::string(marca).size());
    return xml;
}

void TF_eDoc::GravarXMLRetornoSefaz(const std::string& XMLEnvio_RetornadoSEFAZ, const std::string& RetornoSEFAZ,
                                    double id_cupom)
{
    // The XML loses its CDATA wrapping, while the answer is stored as received, wrapping included.
    ExecutaPDV({"UPDATE TALVO_PDV.CUPOM SET XML_SEFAZ = :XML_SEFAZ, RETORNO_SEFAZ = :RETORNO_SEFAZ WHERE ID_CUPOM = :ID_CUPOM"},
               {{"XML_SEFAZ", Variant(limparCDATA(XMLEnvio_RetornadoSEFAZ))},
                {"RETORNO_SEFAZ", Variant(RetornoSEFAZ)},
                {"ID_CUPOM", Variant(id_cupom)}},
               "Ocorreu o seguinte erro ao gravar o XML de retorno: ");
}

// Only an unauthorised coupon of the current month moves to today.
void TF_eDoc::AtualizarDataEmissaoCupom(double idCupom)
{
    // The conditions sit in the WHERE, so a coupon that does not qualify is left alone without an
    // error. One issued last month keeps its date even when it is sent today.
    ExecutaPDV({"BEGIN",
                "  UPDATE TALVO_PDV.CUPOM SET DATA_EMISSAO = CURRENT_DATE",
                "   WHERE ID_CUPOM = :ID",
                "     AND DATA_AUTORIZACAO IS NULL",
                "     AND TO_CHAR(DATA_EMISSAO, 'MMYYYY') = TO_CHAR(SYSDATE, 'MMYYYY');",
                "  COMMIT;",
                "END;"},
               {{"ID", Variant(idCupom)}}, "");
}

void TF_eDoc::TratarRejeicaoManagerNFCe(const std::string& retorno, double idCupom)
{
    // The search runs on upper-cased text, so the two markers must stay in capitals. For other
    // answers the coupon's offline flag is not touched.
    const std::string r = platform::text::UpperCase(retorno);
    if (!Contem(r, "DATA-HORA DE EMISSAO ATRASADA") && !Contem(r, "ESPDMANNFCESTANDBYEXCEPTION"))
        return;
    ExecutaPDV({"update talvo_pdv.cupom set resolver_contingencia_offline = 0 "
                "where resolver_contingencia_offline = 1 and id_Cupom = :id_Cupom"},
               {{"id_Cupom", Variant(idCupom)}}, "");
}

// No commit here: inside a cancellation it belongs to that operation's transaction.
void TF_eDoc::SetarCupomCancelado(const std::string& data, const std::string& motivo, const std::string& usuario,
                                  double id)
{
    // DATA follows the same day-first mask as the authorisation date. The receipts are marked
    // unsent when at least one active payment form has the code '05'; that test is not tied to the
    // form of the receipt itself. CancelarNFCe relies on the missing commit, since a refused
    // cancellation has to undo both updates.
    ExecutaPDV({"BEGIN",
                "  UPDATE TALVO_PDV.CUPOM SET SITUACAO = 'C', CANCELAMENTO_DATA = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:ss'),",
                "         CANCELAMENTO_MOTIVO = :MOTIVO, CANCELAMENTO_USER = :USUARIO, SITUACAO_WS_OFFLINE = 'P'",
                "   WHERE ID_CUPOM = :ID;",
                "  UPDATE TALVO_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 0",
                "   WHERE ID_CUPOM = :ID",
                "     AND EXISTS (SELECT 1 FROM TALVO_PDV.FORMA_PAGAMENTO",
                "                  WHERE ATIVO = 1 AND CODIGO_FORMA_PGTO_SEFAZ = '05');",
                "END;"},
               {{"DATA", Variant(data)}, {"MOTIVO", Variant(motivo)}, {"USUARIO", Variant(usuario)}, {"ID", Variant(id)}},
               "");
}

namespace {

// protocol, code, and the rest as the description.
void TresCampos(const std::string& resposta, const std::string& d, std::string& protocolo, std::string& codigo,
                std::string& descricao)
{
    std::string resto = resposta;
    const auto proximo = [&] {
        // With an empty delimiter the whole answer becomes the first piece. Searching for an empty
        // text would otherwise match at once and give empty pieces.
        const auto fim = d.empty() ? std::string::npos : resto.find(d);
        std::string valor = resto.substr(0, fim);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + d.size());
        return valor;
    };
    protocolo = proximo();
    codigo = proximo();
    // The remainder is not cut again, so a description may contain the delimiter. With ",", the
    // text "12,102,Feito, ok" gives "12", "102" and "Feito, ok".
    descricao = resto;
}

}

TRetornoManager TF_eDoc::LerRetornoCancelamentoCupom(const std::string& resposta, const std::string& Delimitador)
{
    TRetornoManager r;
    // Just these three fields are filled. The situation stays unset, which is why
    // cancelarDocumentoManager consults the document afterwards.
    TresCampos(resposta, Delimitador, r.protocoloCancelamento, r.codigoRetorno, r.descricaoRetorno);
    return r;
}

void TF_eDoc::LerRetornoInutilizacaoCupom(const std::string& resposta, const std::string& Delimitador,
                                          TRetornoManager& Retorno)
{
    // Writes into the caller's record and leaves its other fields as they were.
    TresCampos(resposta, Delimitador, Retorno.protocolo, Retorno.codigoRetorno, Retorno.descricaoRetorno);
}

// A granted disabling (102) passes; errors and rejections raise their description.
void TF_eDoc::ValidarRetornoInutilizacaoCupom(const std::string& resposta, const std::string& Delimitador)
{
    const std::string r = platform::text::UpperCase(resposta);
    if (!Contem(resposta, "EXCEPTION") && !Contem(r, "REJEICAO") && !Contem(r, "REJEIÇÃO") &&
        !Contem(resposta, "Rejeição"))
        return;
    TRetornoManager lido;
    LerRetornoInutilizacaoCupom(resposta, Delimitador, lido);
    throw std::runtime_error(lido.descricaoRetorno);
}

platform::text::DateTime TF_eDoc::fDataServidor()
{
    try {
        return ServerDate();
    } catch (const std::exception&) {
        // The cause is replaced by a fixed message, so whoever shows this error does not see the
        // database's own text.
        throw std::runtime_error("Erro ao buscar a Data Servidor");
    }
}

platform::text::DateTime TF_eDoc::ServerDate()
{
    // The time is that of the database host, which keeps cancellation dates independent of the
    // terminal's clock.
    return ValorPDV({"SELECT SYSDATE Data FROM DUAL"}, {}).AsDateTime();
}

bool TF_eDoc::caixaFechado(double idCupom)
{
    // Looks for a closing of the coupon's own terminal at or after the coupon's creation. For a
    // coupon made at 10:00, a closing at 18:00 answers true and one at 09:00 does not count.
    return !ValorPDV({"SELECT 1 FROM TALVO_PDV.CUPOM C",
                      "  JOIN TALVO_PDV.FECHAMENTO F ON F.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV",
                      " WHERE C.ID_CUPOM = :ID",
                      "   AND F.DATA_FECHAMENTO >= C.CRIACAO_DATA"},
                     {{"ID", Variant(idCupom)}})
                .IsNull();
}
