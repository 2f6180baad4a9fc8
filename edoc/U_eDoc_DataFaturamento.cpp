#include "edoc/U_eDoc.h"

#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

[[noreturn]] void Recusa(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// The day of a date typed in the regional short format.
double Dia(const std::string& Data)
{
    return std::floor(platform::text::StrToDate(Data).Value());
}

}

void TF_eDoc::VerificarDataFaturamento(Component*, const std::string& DataFaturamento, const std::string& DataSaida,
                                       const Variant& CodigoEmpresa)
{
    std::string situacao;
    bool existe = false;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT SITUACAO FROM TALVO_FIS.CONTROLE_DATA_FATURAMENTO");
        q.SQL().Add(" WHERE DATA_FATURAMENTO = :data_faturamento AND CODIGO_EMPRESA = :codigo_empresa");
        q.ParamByName("data_faturamento").SetValue(Variant(platform::text::StrToDate(DataFaturamento)));
        q.ParamByName("codigo_empresa").SetValue(CodigoEmpresa);
        q.Open();
        existe = !q.IsEmpty();
        if (existe)
            situacao = q.Fields()[0].AsString();
    });
    if (!existe || situacao.empty() || situacao == "P")
        Recusa("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
    if (situacao == "F")
        Recusa("Operação não permitida! A Data de Faturamento escolhida está Fechada! ");
    const double saida = Dia(DataSaida);
    const double faturamento = Dia(DataFaturamento);
    if (saida < faturamento)
        Recusa("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
               "principal! (Data Saída Nota: " +
               DataSaida + " Data de Faturamento: " + DataFaturamento + ")");
    if (saida > faturamento)
        Recusa("A Data Movimento " + DataSaida + " maior que a Data do Faturamento " + DataFaturamento);
}

// Every note of the manifest page in normal emission, while the billing console's control is on.
void TF_eDoc::ValidarDatasFaturamentoRomaneio()
{
    if (vParametroDataFaturamento != 1 || !Q_Romaneio.Active())
        return;
    struct Volta {
        Query& lista;
        decltype(lista.GetBookmark()) marca;
        ~Volta() { lista.GotoBookmark(marca); }
    } volta{Q_Romaneio, Q_Romaneio.GetBookmark()};
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
        if (Q_Romaneio.FieldByName("FORMA_EMISSAO").AsInteger() == 1)
            VerificarDataFaturamento(this, vDataFaturamento,
                                     platform::text::DateToStr(Q_Romaneio.FieldByName("DATA_SAIDA_ENTRADA").AsDateTime()),
                                     Variant(vCodigoEmpresa));
}
