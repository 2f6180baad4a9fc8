#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>

class TF_Nota_Faturada;

namespace U_nota_faturada {

// What the window reads from the billing console: its current manifest row, its selected
// company and its `distribuido` flag.
struct RomaneioConsole {
    double sequencial_romaneio = 0;
    double codigo_empresa = 0;
    double zidovuve = 0;
    std::string distribuir;
    double empresa = 0;
    bool distribuido = false;
    bool gera_nota_saida = false;  // the manual invoice generation window exists
};
// Filled by the console (and by tests); the window is unusable without it.
extern platform::component::Hook<RomaneioConsole()> RomaneioAtual;

// The windows of the edit, print and cancellation actions, filled by their units; an
// empty entry refuses the action with kNaoDisponivel.
struct Janelas {
    // Creates the invoice edit window, owned by the list, when the list is created.
    std::function<void(TF_Nota_Faturada&)> CriaEdicao;
    std::function<void(TF_Nota_Faturada&)> NovoRegistro;
    std::function<void(TF_Nota_Faturada&)> AlteraRegistro;
    std::function<void(TF_Nota_Faturada&)> ExcluiRegistro;
    std::function<void(TF_Nota_Faturada&)> CancelaNota;
    std::function<void(TF_Nota_Faturada&)> ImprimeNota;
    std::function<void(TF_Nota_Faturada&)> ImprimeBoleto;
    std::function<void(TF_Nota_Faturada&)> ImprimeDuplicata;
    std::function<void(TF_Nota_Faturada&)> OrdemEntrega;
    std::function<void(TF_Nota_Faturada&)> Receituario;
    std::function<void(TF_Nota_Faturada&)> ImprimeReceituario;
    std::function<void(TF_Nota_Faturada&)> GerarFrete;
    std::function<void(TF_Nota_Faturada&)> NotaFaturadaCTRC;
};
Janelas& JanelasNotaFaturada();
inline constexpr const char* kNaoDisponivel = "Esta ação ainda não está disponível nesta instalação.";

// The note state as text and its grid colour.
std::string DescricaoSituacao(const std::string& Situacao);
platform::ui::TColor CorSituacao(const std::string& Situacao);
// Meat companies: branches "FRIG" and "SOAP".
bool RamoCarne(const std::string& Ramo);
// The undo is offered on the highest-numbered note that is not printed.
bool PermiteDesfazer(const std::string& Situacao, double NotaSaida, double MaiorNota);

inline constexpr const char* kSeloImpresso =
    "Este número de Selo Fiscal já foi impresso em outra nota! Informe o número correto! ";
inline constexpr const char* kPedidoForaRomaneio = "O Pedido digitado não consta no Romaneio a ser Faturado !";
inline constexpr const char* kSelecioneNotas = "ATENÇÃO: É necessário selecionar a(s) nota(s) !";
inline constexpr const char* kUtilizeEmissor = "Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Talvo.";
inline constexpr const char* kPerguntaDesfazer = "Deseja desfazer faturamento?";
inline constexpr const char* kPerguntaLiberar = "Deseja liberar as Notas Selecionadas para uma nova impressão? ";

// The factory the console calls to create the window (owned by the application object).
platform::ui::Form* Cria(platform::ui::Component* AOwner);

}

// "Notas Faturadas": the notes of the console's current manifest.
class TF_Nota_Faturada : public TF_EntryGrid2 {
public:
    explicit TF_Nota_Faturada(platform::ui::Component* AOwner, std::string AName = "F_Nota_Faturada");
    ~TF_Nota_Faturada() override;

    platform::db::Query& Q_Nota_Fiscal = Own<platform::db::Query>("Q_Nota_Fiscal", "Data_Base");
    platform::db::UpdateSQL& Upd_Nota_Fiscal = Own<platform::db::UpdateSQL>("Upd_Nota_Fiscal");
    platform::db::DataSource& DS_Nota_Fiscal = Own<platform::db::DataSource>("DS_Nota_Fiscal", &Q_Nota_Fiscal);
    platform::db::Query& Q_Total = Own<platform::db::Query>("Q_Total", "Data_Base");
    platform::db::Query& Q_Peso_Romaneio = Own<platform::db::Query>("Q_Peso_Romaneio", "Data_Base");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_VerificaZidovuve = Own<platform::db::Query>("Q_VerificaZidovuve", "Data_Base");
    platform::db::Query& Q_VerificaDistribuicao = Own<platform::db::Query>("Q_VerificaDistribuicao", "Data_Base");
    platform::db::Query& Q_Distribuido = Own<platform::db::Query>("Q_Distribuido", "Data_Base");
    platform::db::Query& Q_VerificaBExcluir = Own<platform::db::Query>("Q_VerificaBExcluir", "Data_Base");
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::Query& Q_VerificaFreteCTRC = Own<platform::db::Query>("Q_VerificaFreteCTRC", "Data_Base");
    platform::db::Query& Q_Imprime_Nota = Own<platform::db::Query>("Q_Imprime_Nota", "Data_Base");

    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_Desfazer;
    platform::ui::SpeedButton* b_imprime_nota;
    platform::ui::SpeedButton* b_imprime_boleto;
    platform::ui::SpeedButton* b_imprime_duplicata;
    platform::ui::SpeedButton* b_Selecionar;
    platform::ui::SpeedButton* b_volumes;
    platform::ui::SpeedButton* b_Exportacao_Frete;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* b_ordem_entrega;
    platform::ui::Button* b_Cancelar;
    platform::ui::Button* b_Adiciona;
    platform::ui::Button* b_modifica;
    platform::ui::Button* b_excluir;
    platform::ui::Button* b_receituario;
    platform::ui::Label* lbl_Quantidade;
    platform::ui::Label* lbl_Peso;
    platform::ui::Label* lbl_Valor;
    // The grid's menu: each item presses its button.
    platform::ui::MenuItem* Adiciona1;
    platform::ui::MenuItem* Modifica1;
    platform::ui::MenuItem* Excluir1;
    platform::ui::MenuItem* Cancela1;
    platform::ui::MenuItem* NotaFiscal1;
    platform::ui::MenuItem* Boleto1;
    platform::ui::MenuItem* SelecionarTodos1;
    platform::ui::MenuItem* Duplicata1;
    platform::ui::MenuItem* Legenda1;

    // The print hand-over's fields.
    std::string sql_impressao;
    std::string clausula_in;
    double controla_formulario = 0;
    double numero_nota_inicial = 0;
    double v_numero_aux = 0;
    std::string v_aux;
    std::string forma_faturamento;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int novo_registro = 0;
    double numero_nota = 0;
    // The special conditions of a duplicata run, asked once per print command.
    std::string CondEspeciais;
    bool VerificouCondEspeciais = false;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void Ativa_Query(double Sequencial_Romaneio);
    void CalculaPeso();

    void b_AdicionaClick(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);
    void DBGrid1DblClick(platform::ui::Component* Sender);
    platform::ui::RowStyle DBGrid1DrawColumnCell(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha);
    void b_excluirClick(platform::ui::Component* Sender);
    void b_CancelarClick(platform::ui::Component* Sender);
    void B_DesfazerClick(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void b_volumesClick(platform::ui::Component* Sender);
    void b_SelecionarClick(platform::ui::Component* Sender);
    void b_Exportacao_FreteClick(platform::ui::Component* Sender);

    void Q_Nota_FiscalAfterScroll(platform::db::Dataset& DataSet);
    void Q_Nota_FiscalAfterInsert(platform::db::Dataset& DataSet);
    void Q_Nota_FiscalBeforePost(platform::db::Dataset& DataSet);
    void Q_Nota_FiscalAfterPost(platform::db::Dataset& DataSet);
    void Q_Nota_FiscalBeforeDelete(platform::db::Dataset& DataSet);
    void Q_Nota_FiscalAfterDelete(platform::db::Dataset& DataSet);

    // The rows of the grid's selection, current row among them; else the refusal shown.
    bool ExigeSelecao();

private:
    bool Permite_Cancelar = false;
    int utiliza_selo_fiscal = 0;
    U_nota_faturada::RomaneioConsole Romaneio() const;
    std::string RamoNota() const;
    void Audita(const std::string& Texto, const std::string& Acao);
    std::string Usuario() const;
    void ConstroiConsultas();
    void ConstroiControles();
    void AtualizaTotais();
    void AplicaRamoAoMostrar();
    void MostraFrete();
    void LegendaFrete();
    void CriaLegenda();
    void CriaMenuGrade();
    void MostraReceituario(bool SoImpressa);
    void NumeraNotaCarne(platform::db::Dataset& Q);
    void CondicaoCompraRepresentante(platform::db::Dataset& Q);
    void MascaraSelo();
    void Executa(const std::function<void(TF_Nota_Faturada&)>& Janela);
};
