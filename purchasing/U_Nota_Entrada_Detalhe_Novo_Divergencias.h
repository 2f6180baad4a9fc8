#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Consulta_Divergencia_Detalhe_Novo;
class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kBaixaRecepcaoFisica = "Não é possível baixar divergências do tipo Recepção Física.";
inline constexpr const char* kUsuarioSemPermissaoBaixar =
    "ATENÇÃO! Usuário sem permissão para Baixar Divergência!\r"
    "Verifique em Parâmetros de Materiais, aba Compras, sub-aba Usuários!";
inline constexpr const char* kResolverObrigatorias =
    "É necessário resolver todas as divergências do tipo \"Obrigatório!\"";
inline constexpr const char* kResolverObrigatoriasWorkflow =
    "Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo \"Obrigatório!\"";

// The invoice state its open divergences leave: 'D' with obligatory ones, 'V' with warnings only, else 'F'.
struct Classificacao {
    std::string Situacao;
    std::string Descricao;
};
Classificacao ClassificaNota(int Obrigatorias, bool Advertencias);

// What the governing workflow row does to the header: "Pendente" and "Vistado" lock it, "Aprovado"
// leaves it, "Reprovado" or no row frees it.
enum class EstadoWorkflow { Bloqueado, Aprovado, Editavel };
EstadoWorkflow EstadoDoWorkflow(const std::string& Situacao, bool TemLinha);

// One item whose cost distribution must match its value.
struct ItemRateio {
    std::string CodigoMaterial;
    double ValorTotal = 0;
    double DescontoNota = 0;
    double ValorFrete = 0;
    double Despesas = 0;
    double Distribuido = 0;
};
// The materials, comma-separated, whose distribution misses the item's value to the cent; the item's share of
// the invoice discount comes off when the header has a discount and a positive total.
std::string ItensDivergentesRateio(const std::vector<ItemRateio>& Itens, bool DescontaNota);
std::string MensagemDivergenciaRateio(const std::string& Itens);

// The header's divergence check, the clearance of warnings at once or through the approval
// workflow, and the tab "Conferência" that lists the divergences and the workflow rows.
class ConferenciaRecepcaoFisica;

class ConferenciaDivergencias : public platform::ui::Component {
public:
    // The divergence grids of the invoice and of its purchase: the colours of the divergence detail.
    platform::ui::RowStyle view_ConferenciaCustomDrawCell(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha);
    ConferenciaDivergencias(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);

    platform::db::Query& Q_Compra = Own<platform::db::Query>("Q_Compra", "Data_Base");
    platform::db::DataSource& DS_Compra = Own<platform::db::DataSource>("DS_Compra", &Q_Compra);
    // The divergence window, created and released with the header, shown after each check that finds some.
    TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo;
    platform::db::Query& Q_DivergenciaCompra = Own<platform::db::Query>("Q_DivergenciaCompra", "Data_Base");
    platform::db::DataSource& DS_DivergenciaCompra =
        Own<platform::db::DataSource>("DS_DivergenciaCompra", &Q_DivergenciaCompra);
    platform::db::Query& Q_ItensOcorencias = Own<platform::db::Query>("Q_ItensOcorencias", "Data_Base");
    platform::db::DataSource& DS_ItensOcorencias = Own<platform::db::DataSource>("DS_ItensOcorencias", &Q_ItensOcorencias);
    platform::db::Query& Q_Divergencias = Own<platform::db::Query>("Q_Divergencias", "Data_Base");
    platform::db::Query& Q_PermissaoBaixarDivergencias =
        Own<platform::db::Query>("Q_PermissaoBaixarDivergencias", "Data_Base");
    platform::db::Query& qryWorkflow = Own<platform::db::Query>("qryWorkflow", "Data_Base");
    platform::db::DataSource& dsWorkflow = Own<platform::db::DataSource>("dsWorkflow", &qryWorkflow);

    platform::ui::SpeedButton* b_baixar;
    platform::ui::SpeedButton* b_reabrir;
    platform::ui::MenuItem* BaixarDivergncias1;
    platform::ui::MenuItem* ReabrirDivergncias1;
    platform::ui::TabSheet* TabSheetConferencia;
    platform::ui::PageControl* pgcConferencia;
    platform::ui::TabSheet* tbsDivergenciaNota;
    platform::ui::TabSheet* tbsDivergenciaCompra;
    platform::ui::TabSheet* tbsDivergenciaResolvida;
    platform::ui::DBGrid* view_Conferencia;
    platform::ui::DBGrid* view_DivergenciaCompra;
    platform::ui::DBGrid* view_ItensOcorencias;
    platform::ui::Panel* Panel36;
    platform::ui::Panel* pnlWorkflow;
    platform::ui::DBGrid* view_Workflow;
    platform::ui::Panel* pnlEnviarAnalise;
    platform::ui::Button* b_EnviarAnalise;
    ConferenciaRecepcaoFisica* Recepcao;

    // 'S' when the next save is to be reported to the webhooks.
    std::string EnviaWebHooks = "N";
    // Set instead of showing the divergences while the XML import closes the invoice.
    bool encontrouDivergencia = false;

    void Verifica_Divergencia();
    void b_baixarClick(platform::ui::Component* Sender);
    void b_reabrirClick(platform::ui::Component* Sender);
    void verificaAdvertencia();
    void verificaAdvertenciaObrigatoria();
    void verificaWorkflow();
    // Stops, before a payable is added, while an item's cost distribution diverges.
    void verificaDivergenciaRateioItem();
    void TabSheetConferenciaShow(platform::ui::Component* Sender);
    void tbsDivergenciaCompraShow(platform::ui::Component* Sender);
    void Q_DivergenciasBeforeOpen(platform::db::Dataset& DataSet);
    void tbsDivergenciaNotaShow(platform::ui::Component* Sender);
    void tbsDivergenciaResolvidaShow(platform::ui::Component* Sender);
    // After the tab's own show: the pending filter off and, with the console, the active page's rows reread.
    void pgcConferenciaChange(platform::ui::Component* Sender);
    // Sends the divergences for analysis (state 'O') or undoes the send.
    void b_EnviarAnaliseClick(platform::ui::Component* Sender);
    // The clearance offered for a 'V' invoice when the header shows.
    void AoMostrarCabecalho();

private:
    platform::db::Dataset& Nota() const;
    platform::text::Variant Sequencial() const;
    int FormaBaixarDivergencia() const;
    int UtilizaConsoleDivergencia() const;
    void AbreConsole(platform::db::Query& Consulta);
    void ValidarNota();
    bool AtualizaCustoMedio();
    int ContaDivergencias(const char* Tipo, bool SoAbertas);
    void AbreCompra();
    // The divergence list hides what the console handles while the list form's parameters use the console.
    void Q_CompraBeforeOpen(platform::db::Dataset& DataSet);
    void AbreDivergenciaCompra();
    bool UsuarioPodeBaixar();
    std::string Justificativa(bool& Confirmou);
    void GravaCabecalho();
    void BloqueiaCabecalho();
    void LiberaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
