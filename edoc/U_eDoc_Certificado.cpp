#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"

#include "platform/db/Query.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Days from today to the expiry, by the database; 0 when no row comes back.
int DiasParaVencer(const std::string& Vencimento)
{
    int dias = 0;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT TRUNC(TO_DATE(:vencimento, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) DIAS FROM DUAL");
        q.ParamByName("vencimento").SetValue(Variant(Vencimento));
        q.Open();
        if (!q.IsEmpty())
            dias = q.Fields()[0].AsInteger();
    });
    return dias;
}

}

void TF_eDoc::VerificaVencimentoCertificado(const std::string& tipo)
{
    try {
        lblInfoCertificado->Caption.clear();
        if (!Q_Parametros.Active())
            AbreParametros();
        const auto campo = [this](const char* nome) { return Q_Parametros.FieldByName(nome).AsString(); };
        const int limite = Q_Parametros.FieldByName("QTD_DIAS_NOTIFICACAO").AsInteger();
        std::string consulta = "/ManagerAPIWeb/" + tipo + "/modo?GETVENCIMENTOCERTIFICADO&";
        if (tipo == "nfse")
            consulta += U_eDoc::CampoPost("nomecidade", campo("CIDADE")) + "&";
        consulta += U_eDoc::CampoPost("Grupo", campo("EDOC_GRUPO")) + "&" + U_eDoc::CampoPost("CNPJ", campo("CNPJ"));
        const std::string vencimento = platform::text::Trim(ManagerGet(consulta));
        validaException(vencimento);
        if (vencimento.empty()) {
            lblInfoCertificado->Caption = "Data de Validade do Certificado não encontrada!";
            return;
        }
        lblInfoDataCertificado->Caption = vencimento;
        const int dias = DiasParaVencer(vencimento);
        if (dias >= limite)
            return;
        lblInfoCertificado->Caption = dias > 0    ? "Faltam " + std::to_string(dias) +
                                                        " Dia(s) para vencer o Certificado Digital!"
                                      : dias == 0 ? "O Certificado Digital Vence Hoje!"
                                                  : "O Certificado Digital expirou!";
        lblInfoDataCertificado->Font.Color = clRed;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager "
                               "eDoc!\r") +
                       e.what(),
                   MsgDlgType::Error, mbOK);
    }
}

// The manager's account never reaches the log: the cookie and the password are masked first.
void TF_eDoc::Registra_Log_Retorno(const std::string& form, const std::string& action, const std::string& obs)
{
    std::string observacao = obs;
    const std::string senha = Q_Parametros.Active() ? Q_Parametros.FieldByName("EDOC_SENHA").AsString() : "";
    for (const std::string& segredo : {cookie_, senha, U_CodificaTextoURL::CodificaTextoURL(senha)})
        if (!segredo.empty())
            for (auto pos = observacao.find(segredo); pos != std::string::npos; pos = observacao.find(segredo, pos + 3))
                observacao.replace(pos, segredo.size(), "***");
    ExecutaBloco({"BEGIN",
                  "  INSERT INTO TALVO.LOG_TALVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
                  "  VALUES (USER, SYSDATE, :form, :action, :obs);",
                  "  COMMIT;",
                  "EXCEPTION",
                  "  WHEN OTHERS THEN",
                  "    NULL;",
                  "END;"},
                 {{"form", Variant(form)}, {"action", Variant(action)}, {"obs", Variant(observacao)}},
                 "Problemas ao registrar o retorno");
}
