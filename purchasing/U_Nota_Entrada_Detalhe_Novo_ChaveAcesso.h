#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <string>
#include <vector>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

// What the manager's answer to a DF-e synchronisation means: more documents (138), none left (137), improper
// use (656), or anything else shown as received.
enum class RetornoSincronismo { MaisDocumentos, Sincronizado, ConsumoIndevido, Outro };
RetornoSincronismo ClassificaSincronismo(const std::string& Resposta, const std::string& Delimitador);
// The text shown for an answer of no known code: without the manager's authentication prefix, or with the
// delimiters as line breaks.
std::string TextoRetornoManager(const std::string& Resposta, const std::string& Delimitador);
// The search window of a key, "dd/mm/yyyy": emission to entry, or the 15 days up to the entry.
struct PeriodoConsulta {
    std::string inicial;
    std::string final;
};
// An empty date is a DateTime of 0.
PeriodoConsulta PeriodoDaConsulta(platform::text::DateTime DataEmissao, platform::text::DateTime DataEntrada);
// A key goes into the service's condition only when it is digits alone.
bool ChavePesquisavel(const std::string& Chave);

// The access key of the header checked at the tax authority: the panel beside the key, the DF-e
// synchronisation through the document manager, the destined-notes search, the result kept for the save;
// the document-model field and the key edit's enabling.
class ChaveAcessoSefaz : public platform::ui::Component {
public:
    ChaveAcessoSefaz(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                     platform::ui::Control* Parent);

    platform::ui::Panel* PnConsultaChaveAcesso;
    platform::ui::SpeedButton* SBConsultaSEFAZ;
    platform::ui::SpeedButton* SBSinconizaSEFAZ;
    platform::ui::SpeedButton* SBResultadoSefazErro;
    platform::ui::SpeedButton* SBResultadoSefazOk;
    platform::ui::Label* LblResultadoSefaz;
    platform::ui::Timer* TimerSefaz;
    // The energy models' connection kind and voltage group, on the header's lower page control.
    platform::ui::TabSheet* tbsEnergia;
    platform::ui::DBLookupComboBox* cbTipoLigacao;
    platform::ui::DBLookupComboBox* cbGrupoTensao;
    platform::db::Query& qryTipoLigacao = Own<platform::db::Query>("qryTipoLigacao", "Data_Base");
    platform::db::DataSource& DS_TipoLigacao = Own<platform::db::DataSource>("DS_TipoLigacao", &qryTipoLigacao);
    platform::db::Query& qryGrupoTensao = Own<platform::db::Query>("qryGrupoTensao", "Data_Base");
    platform::db::DataSource& DS_GrupoTensao = Own<platform::db::DataSource>("DS_GrupoTensao", &qryGrupoTensao);

    // The manager's settings of the current company (the list's statement, company 0).
    platform::db::Query& Q_ParametrosEDoc = Own<platform::db::Query>("Q_ParametrosEDoc", "Data_Base");
    std::string ServerURL;
    std::string v_ChaveAcessoNfe;
    int SincronizaTecnoSpeed = 0;

    // The state of a header just shown: nothing checked, both buttons off.
    void AoMostrarCabecalho();
    void SBConsultaSEFAZClick(platform::ui::Component* Sender);
    void SBSinconizaSEFAZClick(platform::ui::Component* Sender);
    void TimerSefazTimer(platform::ui::Component* Sender);
    void DBEdit_ChaveAcessoNFeExit(platform::ui::Component* Sender);
    void DBEdtModeloDocumentoExit(platform::ui::Component* Sender);
    void ExibeChaveAcesso();
    // The energy tab shown for the energy models (true for one of them); ExibeAbaEnergia also sets the
    // invoice's connection kind and voltage group: 0 for another model, else the company's defaults.
    bool MostraAbaEnergia();
    void ExibeAbaEnergia();
    void AtualizaPainelChaveSefaz();
    bool ConsultaChaveSefazAtiva();
    // SITUACAO of the invoice's own NF-e; 'D' without one.
    static std::string retornaSituacaoNfe(const platform::text::Variant& SequencialNotaEntrada);

private:
    void CriaAbaEnergia();
    void ConfiguraConexaoManager();
    void SincronizaDFe();
    void ConsultaChaveSefaz();
    void MostraResultado(const std::string& Texto, platform::ui::TColor Cor);
    void EscondeResultado();
    std::string& Erro();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
    std::string delimitador_;
    std::string cnpj_;
    std::string grupo_;
    std::vector<std::pair<std::string, std::string>> cabecalhos_;
};

}
