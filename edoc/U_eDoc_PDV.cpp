/*
 * Switches the emission mode of the points of sale and asks the Manager about its services. The
 * mode lives in two places: requests through ManagerGet change or read it in the Manager, while
 * SQL blocks run by BlocoConexao write it, and a log of the change, to the PDV tables. The update
 * and the log commit separately. The log takes its date from the column the update writes, so the
 * update has to run first if the log is to carry the new date. The two mode queries return the
 * answer as raw text, with no check for an error in it.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using platform::text::Variant;

namespace {

// Lets an optional text reach the database as Null when the caller has nothing to store.
Variant TextoOuNulo(const std::string& texto)
{
    return texto.empty() ? Variant::Null() : Variant(texto);
}

}

// Translates the console's emission code into the value sent to the Manager: "5" goes out as
// modo=FSDA and "9" as modo=10. A code outside the table leaves modo empty, and the request is
// still sent. A failed request ends in a dialog here, so the caller carries on without being told.
void TF_eDoc::SetarModoManagerNFCe(const std::string& TipoEmissao)
{
    static const std::pair<const char*, const char*> modos[] = {{"1", "1"}, {"5", "FSDA"}, {"9", "10"}};
    std::string modo;
    for (const auto& [tipo, valor] : modos)
        if (TipoEmissao == tipo)
            modo = valor;
    try {
        ManagerGet("/ManagerAPIWeb/nfce/modo?" + U_eDoc::CampoPost("modo", modo));
    } catch (const std::exception& e) {
        platform::ui::MessageDlg(std::string("Problemas ao alterar Modo!\r") + e.what(), platform::ui::MsgDlgType::Error,
                                 platform::ui::mbOK);
    }
}

// Changes all active terminals of the company in one statement and commits inside the block. Type,
// date and reason are overwritten together, so an empty reason replaces the one stored before.
void TF_eDoc::AtualizarTipoEmissaoPDVs(const std::string& TipoEmissao, TTipoConexao TipoConexao,
                                       platform::text::DateTime Data_Contingencia,
                                       const std::string& Motivo_Contingencia, double Codigo_Empresa)
{
    const auto& formato = platform::text::BrazilianFormatSettings();
    // A date value of 0 or less means no date and goes as Null. Any other is sent as text, date
    // then time, in the Brazilian format handed to FORMAT_DATE_PDV.
    const Variant data = Data_Contingencia.Value() > 0
                             ? Variant(platform::text::FormatDateTime(
                                   formato.ShortDateFormat + " " + formato.LongTimeFormat, Data_Contingencia))
                             : Variant::Null();
    BlocoConexao(TipoConexao, {"BEGIN",
                  "  UPDATE TALVO_PDV.PDV",
                  "     SET TIPO_EMISSAO = :TIPO_EMISSAO,",
                  "         CONTINGENCIA_DATA = TALVO_PDV.FORMAT_DATE_PDV(:DATA),",
                  "         CONTINGENCIA_MOTIVO = :MOTIVO",
                  "   WHERE CODIGO_EMPRESA = :EMPRESA",
                  "     AND ATIVO = 1;",
                  "  COMMIT;",
                  "END;"},
                 {{"TIPO_EMISSAO", Variant(TipoEmissao)},
                  {"DATA", data},
                  {"MOTIVO", TextoOuNulo(Motivo_Contingencia)},
                  {"EMPRESA", Variant(Codigo_Empresa)}});
}

// One row per online point of sale of the company; every reason is cut to the column's 256.
void TF_eDoc::InserirLogTipoEmissao(const std::string& Motivo, const std::string& Usuario, TTipoConexao TipoConexao,
                                    const std::string& ContingenciaForma, double CodigoEmpresa, double IdUsuario,
                                    double TipoEmissao, double SequencialPDV)
{
    // The terminal that made the change logs the bare reason; the others log which terminal did
    // it. With PDV 3 and the reason "Sem internet", terminal 3 stores "Sem internet" and terminal
    // 4 stores the prefix, then 3, then " Motivo: Sem internet". The cut to 256 is applied after
    // the prefix is added, so a long reason loses its end sooner on the other terminals.
    BlocoConexao(TipoConexao, {"BEGIN",
                  "  INSERT INTO TALVO_PDV.PDV_LOG_TIPO_EMISSAO (ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, DATA, MOTIVO,",
                  "         TIPO_EMISSAO, USUARIO, ID_USUARIO, CONTINGENCIA_FORMA)",
                  "  SELECT TALVO_PDV.SQ_PDV_LOG_TIPO_EMISSAO.NEXTVAL, P.SEQUENCIAL_PDV,",
                  "         NVL(P.CONTINGENCIA_DATA, CURRENT_TIMESTAMP),",
                  "         SUBSTR(CASE WHEN P.SEQUENCIAL_PDV = :PDV THEN :MOTIVO",
                  "                     ELSE 'Tipo Emissão Alterado pelo PDV:  ' || :PDV || ' Motivo: ' || :MOTIVO END,",
                  "                1, 256),",
                  "         :TIPO_EMISSAO, :USUARIO, :ID_USUARIO, :FORMA",
                  "    FROM TALVO_PDV.PDV P",
                  "   WHERE P.CODIGO_EMPRESA = :EMPRESA",
                  "     AND P.ATIVO = 1",
                  "     AND P.MODO_INTEGRACAO = 'ONLINE';",
                  "  COMMIT;",
                  "END;"},
                 {{"PDV", Variant(SequencialPDV)},
                  {"MOTIVO", TextoOuNulo(Motivo)},
                  {"TIPO_EMISSAO", Variant(platform::text::FormatFloat("0", TipoEmissao))},
                  {"USUARIO", TextoOuNulo(Usuario)},
                  {"ID_USUARIO", Variant(IdUsuario)},
                  {"FORMA", TextoOuNulo(ContingenciaForma)},
                  {"EMPRESA", Variant(CodigoEmpresa)}});
}

// The point-of-sale connection, or the console's own database.
void TF_eDoc::BlocoConexao(TTipoConexao TipoConexao, const std::vector<std::string>& Linhas,
                           const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    // The point-of-sale connection is prepared before the block refers to it by name; other
    // connection kinds need no such step and run on Data_Base.
    if (TipoConexao == TTipoConexao::tcDBE)
        ConexaoPDV();
    ExecutaBlocoEm(TipoConexao == TTipoConexao::tcDBE ? kConexaoPDV : "Data_Base", Linhas, Parametros, "");
}

std::string TF_eDoc::ConsultaFormaEmissaoNFE()
{
    return ManagerGet("/ManagerAPIWeb/nfe/modo?GetConfig=1");
}

std::string TF_eDoc::ConsultaFormaEmissaoNFCE()
{
    return ManagerGet("/ManagerAPIWeb/nfce/modo?GetConfig=1");
}

bool TF_eDoc::verificarManagerAtivoNFCe()
{
    // An answer without the word EXCEPTION, in whatever case, counts as active. If the request
    // itself throws, the exception reaches the caller instead of becoming false.
    return platform::text::UpperCase(ManagerGet("/ManagerAPIWeb/nfce/modo")).find("EXCEPTION") == std::string::npos;
}

std::string TF_eDoc::ConsultarStatusNFeParametros()
{
    const std::string resposta = ManagerGet("/ManagerAPIWeb/nfe/status");
    // validaException runs only when verificarCertificadoVencido returns false; otherwise the
    // answer goes back to the caller even if it holds an error text.
    if (!verificarCertificadoVencido(resposta))
        validaException(resposta);
    return resposta;
}

std::string TF_eDoc::NumeroAutomatico(const std::string& Tipo)
{
    // The comparison is exact and in upper case: "NFCE" is passed on, while "nfce" or an unlisted
    // type gives an empty text and no request.
    for (const char* tipo : {"NFCE", "NFE", "MDFE", "CTE"})
        if (Tipo == tipo)
            return numeracaoAutomaticaManager(Tipo);
    return {};
}

// "1" when an item of the notes under key 1 is sold in a unit other than its taxable one.
void TF_eDoc::ConfigurarImpressaoUnidadeTributada()
{
    // The caller must have put the note ids under key 1 beforehand. A matching installation name
    // settles the answer without running the query. An item with no taxable unit is compared with
    // its own unit, so it never counts as different.
    const bool diferente =
        U_TALVO::NomeInstalacao() == "DROVANE" ||
        !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO.CLAUSULA_IN CI",
                                 "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = CI.NUMERO",
                                 "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
                                 " WHERE CI.CHAVE = 1",
                                 "   AND I.CODIGO_UNIDADE_MEDIDA <> NVL(I.UNIDADE_TRIBUTAVEL, I.CODIGO_UNIDADE_MEDIDA)"})
             .IsNull();
    // An error answer to the setting is raised as an exception, so the caller does not go on to
    // print with the wrong unit.
    validaException(ManagerGet("/ManagerAPIWeb/nfe/modo?" +
                               U_eDoc::CampoPost("ImprimirUnidadeTributada", diferente ? "1" : "0")));
}
