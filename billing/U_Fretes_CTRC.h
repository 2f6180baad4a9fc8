#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/print/RDprint.h"
#include "platform/text/DateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>
#include <vector>

class TF_Fretes_CTRC;

namespace U_Fretes_CTRC {

// Runs a statement of lines with named values on the shared connection.
void ExecutaSQL(const std::vector<std::string>& Linhas,
                const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros);

// The company parameters the numbering and the buttons read.
struct ParametrosCTRC {
    int CONTROLA_CTRC_EMPRESA = 0;
    int UTILIZA_CTE = 0;
    int IDENTIFICACAO_AMBIENTE_CTE = 0;
    std::string SERIE_CTE;
};
// The number a new bill of the company proposes: test environment, the highest plus one per company
// (or over the companies of the common sequence); production with CT-e, the CT-e number (a null one too);
// else 1.
platform::text::Variant NumeroCTRC(double Empresa, const ParametrosCTRC& P);
// CT-e production takes the CT-e series; otherwise the outgoing freight category's series, "U" without one.
std::string SerieCTRC(double Empresa, const ParametrosCTRC& P);

// Which actions the list offers on a bill.
struct Botoes {
    bool Exclui = false;
    bool Print = false;
    bool Visualiza = true;
    bool Libera = false;
    bool Cancela = false;
    bool Manifesto = false;
    bool LiberarEmissao = false;
    std::string LegendaLiberar;
};
// Antes: the buttons as they stand, for those the CT-e environment leaves alone.
Botoes EstadoBotoes(const std::string& Situacao, int Liberado, const std::string& SituacaoCTe, const ParametrosCTRC& P,
                    const Botoes& Antes);

// The freight value of a weight in kg at a price per ton, kept to 3 and then to 2 decimals.
double ValorFrete(double PesoKg, double ValorTonelada);

// The observation lines of the printed bill: the observation and the insurance texts joined, trimmed
// and cut into a first slice of 54 characters and six of 56.
std::vector<std::string> ObservacaoImpressa(const platform::db::Dataset& Frete);

// The list's columns of TALVO_PEC.FRETE_CTRC, the order in which the insert and the update write them.
const std::vector<std::string>& ColunasFrete();

inline constexpr const char* kSelecioneFretes = "ATENÇÃO: É necessário selecionar o(s) frete(s) !";
inline constexpr const char* kLiberarAlteracao = "Libera&r p/ Alteração";
inline constexpr const char* kLiberarEmissao = "Libera&r p/ Emissão";
inline constexpr const char* kProcessoCancelado = "Processo Cancelado!\nO frete não será impresso.";

}

// "Conhecimento de Transportes Rodoviário de Cargas": the bills of a company and period by state, with
// every action on them.
class TF_Fretes_CTRC : public TF_EntryGrid2 {
public:
    explicit TF_Fretes_CTRC(platform::ui::Component* AOwner, std::string AName = "F_Fretes_CTRC");
    ~TF_Fretes_CTRC() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_Fretes = Own<platform::db::Query>("Q_Fretes", "Data_Base");
    platform::db::UpdateSQL& upd_Fretes = Own<platform::db::UpdateSQL>("upd_Fretes");
    platform::db::DataSource& DS_Fretes = Own<platform::db::DataSource>("DS_Fretes", &Q_Fretes);
    platform::db::Query& Q_LiberaCTRC = Own<platform::db::Query>("Q_LiberaCTRC", "Data_Base");
    platform::db::Query& Q_Verifica_Coligada = Own<platform::db::Query>("Q_Verifica_Coligada", "Data_Base");
    platform::db::Query& Q_Terceiros = Own<platform::db::Query>("Q_Terceiros", "Data_Base");
    platform::db::Query& Q_PropriedadeRural = Own<platform::db::Query>("Q_PropriedadeRural", "Data_Base");
    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");
    platform::db::Query& Q_Imprime = Own<platform::db::Query>("Q_Imprime", "Data_Base");

    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::ui::DateEdit* DataInicial;
    platform::ui::DateEdit* DataFinal;
    platform::ui::CheckBox* cbPendentes;
    platform::ui::CheckBox* cbImpressos;
    platform::ui::CheckBox* cbCancelados;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_Visualiza;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::SpeedButton* B_Libera;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* b_liberar_emissao;

    platform::print::TRDprint RDprint1;
    platform::print::TRDprint RDprint;

    bool editar_frete = false;
    bool Imprimir = false;
    // The titles' values the dialog hands over.
    std::string objeto_custo;
    std::string observacao;
    platform::text::DateTime vencimento_pagar;
    std::string empenho_pagar;
    std::string objeto_custo_receber;
    std::string especie_cobranca_receber;
    platform::text::DateTime vencimento_receber;
    std::string observacao_receber;
    std::string empenho_receber;

    void FormShow(platform::ui::Component* Sender) override;
    void FiltrarTipo();
    void ParametrosFiltro();
    double Empresa() const;
    U_Fretes_CTRC::ParametrosCTRC Parametros() const;
    void AbreParametros();

    void B_NovoClick(platform::ui::Component* Sender);
    void ExcluirFretes();
    void B_CancelaClick(platform::ui::Component* Sender);
    void B_LiberaClick(platform::ui::Component* Sender);
    void b_liberar_emissaoClick(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void B_PrintClick(platform::ui::Component* Sender) override;
    void SpeedButton2Click(platform::ui::Component* Sender);

    // The titles step for the current bill: false when it stopped the action (its message shown);
    // Aplica tells whether titles are due at all.
    bool EtapaTitulos(bool& Aplica);
    // gera_nota for each selected bill with the dialog's values; Tipo 0 (print) marks them printed.
    void GeraNotaFrete(int Tipo);
    void GeraNotaFreteCTRC(const platform::text::Variant& Id, int Tipo);
    void LiberaParaEmissao();

    void Q_FretesAfterScroll(platform::db::Dataset& DataSet);
    void Q_FretesAfterInsert(platform::db::Dataset& DataSet);
    void Q_FretesBeforePost(platform::db::Dataset& DataSet);

    // What the titles tests found for the bill current when the action began.
    bool coligada = false;
    bool terceiros = false;
    bool titulos_configurados = false;

    // The bills of the selection, in the order chosen.
    std::vector<platform::db::Bookmark> Selecao() const;
    bool ExigeSelecao(const char* Mensagem);

private:
    void ConstroiConsultas();
    void ConstroiControles();
    void ExecutaPacote(const std::string& Chamada, const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros);
    void LiberaCTRC(double Id);
    void ImprimeFrete(platform::db::Dataset& F);
    void ImprimePropriedade(int Linha, double Propriedade, bool Destinatario, platform::db::Dataset& F);
};

extern platform::ui::ComponentRef<TF_Fretes_CTRC> F_Fretes_CTRC;
