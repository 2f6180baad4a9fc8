#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// "Adiciona Pedido ao Romaneio": the closed orders of the order list's period moved into one load
// manifest at a time, ordered for loading and sent to expedition. The twin that keeps a loading
// order derives from it and changes the steps it does differently.
class TF_AdicionaPedidoRomaneio : public TF_Single_Form5 {
public:
    explicit TF_AdicionaPedidoRomaneio(platform::ui::Component* AOwner, std::string AName = "F_AdicionaPedidoRomaneio");

    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
    platform::db::DataSource& DS_Pedidos = Own<platform::db::DataSource>("DS_Pedidos", &Q_Pedidos);
    platform::db::Query& Q_PedidosEquipe = Own<platform::db::Query>("Q_PedidosEquipe", "Data_Base");
    platform::db::Query& Q_PedidosRegiao = Own<platform::db::Query>("Q_PedidosRegiao", "Data_Base");
    platform::db::Query& Q_PedidoEquipeFiltroData = Own<platform::db::Query>("Q_PedidoEquipeFiltroData", "Data_Base");
    platform::db::Query& Q_PedidoRegiaoFiltroData = Own<platform::db::Query>("Q_PedidoRegiaoFiltroData", "Data_Base");
    platform::db::Query& Q_Pedido_Romaneio = Own<platform::db::Query>("Q_Pedido_Romaneio", "Data_Base");
    platform::db::DataSource& DS_Pedido_Romaneio = Own<platform::db::DataSource>("DS_Pedido_Romaneio", &Q_Pedido_Romaneio);
    platform::db::Query& Q_OrdemCarregamento = Own<platform::db::Query>("Q_OrdemCarregamento", "Data_Base");
    platform::db::Query& Q_Zidovuve = Own<platform::db::Query>("Q_Zidovuve", "Data_Base");
    platform::db::Query& Q_VerificaRoteirizacao = Own<platform::db::Query>("Q_VerificaRoteirizacao", "Data_Base");

    platform::ui::SpeedButton* b_enviar;
    platform::ui::SpeedButton* b_Romaneio;
    platform::ui::Panel* pnTopo;
    platform::ui::CheckBox* chkMeusPedidos;
    platform::ui::RadioGroup* rdgNomeSocialRazaoSocial;
    platform::ui::CheckBox* CHK_FiltroData;
    platform::ui::DateEdit* EDT_DataInicial;
    platform::ui::DateEdit* EDT_DataFinal;
    platform::ui::Button* B_Filtrar;
    platform::ui::Label* lblObservacoes;
    platform::ui::Edit* Edit1;
    platform::ui::GroupBox* gbPedidos;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Panel* pnBotoes;
    platform::ui::Button* b_Adiciona_Todos;
    platform::ui::Button* b_Adiciona;
    platform::ui::Button* b_Remove_Todos;
    platform::ui::Button* b_Remove;
    platform::ui::GroupBox* gbRomaneio;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::Panel* pnOrdem;
    platform::ui::Button* b_Sobe;
    platform::ui::Button* b_Desce;
    platform::ui::Label* Label4;
    platform::ui::Label* Label5;

    std::string FSQLRomaneio;
    bool FIsRegiao = false;
    bool FIsEquipe = false;
    std::string clausula_in;
    std::string sequencial_romaneio;
    int ordem = 0;
    int ordem_carregamento = 0;
    int count = 0;
    bool existe_romaneio = false;
    std::string vFiltro_digitacao_pedido;
    std::array<double, 1001> sequencialPedidosIncluir{};

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void b_AdicionaClick(platform::ui::Component* Sender);
    void b_Adiciona_TodosClick(platform::ui::Component* Sender);
    void b_RemoveClick(platform::ui::Component* Sender);
    void b_Remove_TodosClick(platform::ui::Component* Sender);
    void b_RomaneioClick(platform::ui::Component* Sender);
    void b_SobeClick(platform::ui::Component* Sender);
    void b_DesceClick(platform::ui::Component* Sender);
    void b_enviarClick(platform::ui::Component* Sender);
    void chkMeusPedidosClick(platform::ui::Component* Sender);
    // A title click of a grid: its query sorted by that column.
    void Ordena(platform::db::Query& Consulta, const std::string& Campo);
    void CHK_FiltroDataClick(platform::ui::Component* Sender);
    void B_FiltrarClick(platform::ui::Component* Sender);
    void rdgNomeSocialRazaoSocialClick(platform::ui::Component* Sender);
    virtual void FormCloseQuery(platform::ui::Component* Sender, bool& CanClose);
    void FormResize(platform::ui::Component* Sender);

protected:
    // Carregamento: the twin's captions, grids and queries.
    TF_AdicionaPedidoRomaneio(platform::ui::Component* AOwner, std::string AName, bool Carregamento);

    // The orders of one addition: dealer orders ("Zidovuve") and the others, in list order.
    struct Selecao {
        std::vector<double> representantes;
        std::vector<double> outros;
        std::vector<double> todos;
        std::string textoRepresentantes;
    };
    Selecao Separa(bool Todos);
    // The selected orders (Todos: every listed order) into the manifest of the window, or a new
    // or picked one.
    virtual void Adiciona(bool Todos);
    // False, with the refusal shown, for more orders than one addition holds.
    bool CabeNaAdicao(std::size_t Pedidos);
    // The base query by team or region, as the window is shown.
    void EscolheConsultaBase();
    // DATA and DATA_FINAL of the order query.
    virtual std::pair<platform::text::Variant, platform::text::Variant> Periodo();
    // FimDaLista: the period ends on the list's period-end edit, the start kept.
    void AbrePedidos(bool FimDaLista = false);
    void AbreRomaneio();
    // Chooses (or creates) the manifest of an addition from the current order; false to stop.
    bool EscolheRomaneio();
    void CriaRomaneio();
    bool VerificaRoteirizacao(const platform::text::Variant& Romaneio);
    int MaiorOrdem();
    double RepresentantesNoRomaneio();
    // The overdue-client decision, then the order into the manifest at position Posicao.
    void Atribui(double Pedido, int Posicao);
    void Renumera();
    void MoveOrdem(const std::string& Procedimento);
    void Remove(bool Todos);
    // Whether a manifest row is taken out by "<" (the selected ones) or "<<".
    virtual bool Removivel(bool Todos);
    // A further condition, as an SQL line, for deleting the manifest its last order left; empty for none.
    virtual std::string CondicaoRomaneioVazio() const;
    void AtualizaPeso();
    virtual double PesoRomaneio();
    // The buttons that follow each opening of the manifest query.
    virtual void AposAbrirRomaneio();
    // The manifest's positions reversed, when the company delivers in that order.
    virtual void OrdemEntrega(double Romaneio);
    // A manifest of the user's was brought into the window.
    virtual void RomaneioEscolhido();
    void Ocioso();
    void MostraBotaoRomaneio();
    void AtualizaBotoesRomaneio();
    void ColunaCliente();

    // The program tag of the window's SQL.
    const std::string prg_;

private:
    // FILTRAR_DATA as the window was shown: 0 when orders were chosen in the list.
    int filtrarData_ = 1;
};

namespace U_AdicionaPedidoRomaneio {

// More orders than one addition may hold.
inline constexpr int kMaximoPedidos = 1000;

inline constexpr const char* kZidovuve =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Zidovuve ! ";

// The sales parameter of the list's company that opens the twin keeping a loading order.
bool UtilizaOrdemCarregamento();

// The manifest window of the order list's "&Gerar Romaneio" that the sales parameter
// utiliza_ordem_carregamento names, while it is shown.
TF_AdicionaPedidoRomaneio* JanelaDoParametro();

// Text of a weight in kilograms as the window shows it.
std::string TextoPeso(double Peso);

}

extern platform::ui::ComponentRef<TF_AdicionaPedidoRomaneio> F_AdicionaPedidoRomaneio;
