#pragma once

#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>
#include <vector>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Titulo_Pagar {
struct NotaEntradaAtual;
}

namespace U_Nota_Entrada_Detalhe_Novo {

class DistribuicaoFinanceira;
class HistoricoBem;
class FechamentosComissao;
class OrdensCompra;

inline constexpr const char* kTotalZero =
    "Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!";
inline constexpr const char* kTitulosAcimaDoTotal =
    "Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!";
inline constexpr const char* kClienteNaoFornecedor = "Atenção! Este cliente não é um fornecedor!";
inline constexpr const char* kEspecieFreteNaoPermitida =
    "Espécie de Título não permitida para o usuário! Por favor, verifique!";
inline constexpr const char* kEspecieNaoPermitida = "Espécie de Título não permitida para o usuário! Verifique!";
inline constexpr const char* kPerguntaCompensar =
    "Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?";
inline constexpr const char* kSemDireitoAlterar = "Usuário não possui direitos para alterar este vencimento !";
inline constexpr const char* kSemDireitoExcluir = "Usuário não possui direitos para excluir este vencimento !";
inline constexpr const char* kPerguntaDesvincular = "Deseja DESVINCULAR o título de adiantamento da Nota?";
// The key list entries: receivables chosen for compensation, orders of the return bulletins.
inline constexpr int kChaveCompensacao = 3;
inline constexpr int kChavePedidosBoletim = 70;

// One instalment rule of the invoice's carrier.
struct RegraParcela {
    int Numero = 0;
    double Percentual = 0;
    int DiasVencimento = 0;
};
struct ParcelaFrete {
    int Numero = 0;
    double Valor = 0;
    int DiasVencimento = 0;
};
// The carrier's instalments of the remaining value, in rule order: a share per rule, the last the rest;
// the withheld tax comes off the first instalment only, so that they add up to remaining - withheld.
std::vector<ParcelaFrete> ParcelasFrete(const std::vector<RegraParcela>& Regras, double Restante, double Retido);

inline constexpr const char* kEmpresaNaoPermitidaTitulo = "Empresa não permitida ou não cadastrada!";
inline constexpr const char* kInformeFornecedor = "É necessário informar o fornecedor!";
inline constexpr const char* kInformeContrato = "É necessário informar o contrato!";
inline constexpr const char* kInformeContratoParcela = "É necessário informar o contrato antes de pesquisar a parcela!";
inline constexpr const char* kVencimentoParcelaAnterior =
    "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!";

// A payable's number from the invoice's: "1234", or "1234 a 1240" with a complement number.
std::string NumeroTituloNota(double Nota, const platform::text::Variant& Complemento);
// The refusal when the payables do not add up to the invoice total, compared as two-decimal texts; empty when they do.
std::string ConfereVencimentos(double TotalNota, double TotalTitulos);
// Add, modify and delete as the category's payables rule and expense contract allow; none changed for other categories.
struct BotoesTitulos {
    bool adiciona, modifica, exclui;
};
std::optional<BotoesTitulos> BotoesContrato(int ObrigatorioTituloPagar, int ContratoDespesa, bool TemTitulos,
                                            bool CreditoIcmsAtivo);

// The links of a settled advance to the invoice, in the caller's transaction: the title names the
// invoice and a due-date link takes its open value, at most what the invoice still lacks.
void VinculaAdiantamento(double Nota, double Titulo, double Fornecedor, double Valor);
// What the invoice's due-date links pay of it.
double ValorPagoNota(double Nota);

// The tab "Fin&anceiro" of the header: the invoice's payables, their generation, change and removal.
// A search button "..." beside the edit, clicked also by F3 in the edit while it is enabled.
platform::ui::SpeedButton* BotaoPesquisa(platform::ui::Form& Dono, const char* Nome, platform::ui::DBEdit* Edit,
                                         std::function<void()> Clique);
// The shared search's chosen value (its query already written) into the invoice's field; false when none was chosen.
bool EscolheNaNota(platform::db::Dataset& Nota, const char* CampoNota, int Coluna, bool PorPalavra);

class AbaFinanceiro : public platform::ui::Component {
public:
    AbaFinanceiro(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaFinanceiro() override;

    platform::db::Query& Q_Titulo_Pagar = Own<platform::db::Query>("Q_Titulo_Pagar", "Data_Base");
    platform::db::UpdateSQL& Upd_Titulo_Pagar = Own<platform::db::UpdateSQL>("Upd_Titulo_Pagar");
    platform::db::DataSource& DS_Titulo_Pagar = Own<platform::db::DataSource>("DS_Titulo_Pagar", &Q_Titulo_Pagar);
    platform::db::Query& Q_VerificaTransportadora = Own<platform::db::Query>("Q_VerificaTransportadora", "Data_Base");
    platform::db::Query& Q_Empenho = Own<platform::db::Query>("Q_Empenho", "Data_Base");
    platform::db::Query& Q_GeraTituloPagar = Own<platform::db::Query>("Q_GeraTituloPagar", "Data_Base");
    platform::db::Query& Q_ExcluirTitulos = Own<platform::db::Query>("Q_ExcluirTitulos", "Data_Base");
    platform::db::Query& Q_TaxaDescontoContratual =
        Own<platform::db::Query>("Q_TaxaDescontoContratual", "Data_Base");
    platform::db::Query& Q_Titulo_Compensacao = Own<platform::db::Query>("Q_Titulo_Compensacao", "Data_Base");
    platform::db::DataSource& DS_Titulo_Compensacao =
        Own<platform::db::DataSource>("DS_Titulo_Compensacao", &Q_Titulo_Compensacao);

    platform::ui::TabSheet* TabSheetCusto;
    platform::ui::GroupBox* GrTitulo;
    platform::ui::DBGrid* view_Titulo_Pagar;
    platform::ui::SpeedButton* b_add_vencimento;
    platform::ui::SpeedButton* b_modifica_vencimento;
    platform::ui::SpeedButton* b_exclui_vencimento;
    platform::ui::PopupMenu* PopupTitulos;
    platform::ui::MenuItem* Adiciona2;
    platform::ui::MenuItem* Modifica2;
    platform::ui::MenuItem* Exclui2;
    platform::ui::GroupBox* grbContratoDespesas;
    platform::ui::DBEdit* edtContrato;
    platform::ui::DBText* txtContrato;
    platform::ui::DBEdit* edtParcela;
    platform::ui::Label* txtValor;
    platform::ui::DBEdit* edtDataVencimento;
    platform::ui::SpeedButton* btnContrato;
    platform::ui::SpeedButton* btnParcela;
    platform::ui::PageControl* pgcTitulos;
    platform::ui::TabSheet* tbsTituloPagar;
    platform::ui::TabSheet* tbsTituloReceber;
    platform::ui::DBGrid* view_Titulo_Compensacao;
    DistribuicaoFinanceira* Distribuicao;
    HistoricoBem* Historico;
    FechamentosComissao* Fechamentos;
    OrdensCompra* Ordens;

    std::string flag;
    bool InseriuCompensacao = false;
    std::string InsereDataVencimentoTitulo;

    // The distribution's and the equipment tab's controls by the invoice shown.
    void AoMostrarCabecalho();
    void b_add_vencimentoClick(platform::ui::Component* Sender);
    void b_modifica_vencimentoClick(platform::ui::Component* Sender);
    void b_exclui_vencimentoClick(platform::ui::Component* Sender);
    // Links the first settled advance of each delivered order while the invoice's links fall short of Valor.
    void CompensaAdiantamentosOrdemCompra(platform::db::Dataset& Adiantamentos, platform::db::Dataset& Ordens,
                                          double Valor, double Nota);
    // The due date the return bulletins' orders suggest (Origem false); empty without one.
    std::string CalculaVencimentoSugerido(bool Origem);
    void Q_Titulo_PagarAfterInsert(platform::db::Dataset& DataSet);
    void Q_Titulo_PagarBeforePost(platform::db::Dataset& DataSet);
    void controlaBotoesTitulosPagar();
    // Raises the abort when the payables do not add up to the invoice total of a category that requires them.
    void Verifica_Vencimento();
    void btnContratoClick(platform::ui::Component* Sender);
    void btnParcelaClick(platform::ui::Component* Sender);
    void edtContratoExit(platform::ui::Component* Sender);
    void edtParcelaExit(platform::ui::Component* Sender);
    void edtDataVencimentoExit(platform::ui::Component* Sender);
    // Modify and delete by the current payable.
    void Q_Titulo_PagarAfterScroll(platform::db::Dataset& DataSet);
    void Q_Titulo_PagarAfterOpen(platform::db::Dataset& DataSet);
    void Q_Titulo_CompensacaoAfterOpen(platform::db::Dataset& DataSet);
    void view_Titulo_PagarDblClick(platform::ui::Component* Sender);
    // The grid's pop-up items act only while their button is enabled.
    void Adiciona2Click(platform::ui::Component* Sender);
    void Modifica2Click(platform::ui::Component* Sender);
    void Exclui2Click(platform::ui::Component* Sender);
    void AbreTitulos();

private:
    platform::db::Dataset& Nota() const;
    double SequencialNota() const;
    platform::text::Variant Campo(const char* Nome) const;
    double Pago() const;
    double Vinculado() const;
    double Retido() const;
    double TotalNota() const;
    // What the payables pay: the invoice's total, or the credited ICMS of an ICMS-transfer invoice without one.
    double ValorAPagar() const;
    void GravaCabecalho();
    void AdiantamentosDasOrdens(double Total);
    void LinkaAdiantamento(platform::db::Dataset& Adiantamentos, const std::string& AnoOrdem,
                           const std::string& NumeroOrdem, double Falta, double NotaEntrada);
    void Compensacao(bool& Usa);
    platform::text::Variant EmpresaLocal() const;
    platform::text::Variant Parceiro() const;
    platform::text::Variant DiasPagamentoOrdens() const;
    platform::text::Variant DiasCondicaoPedidos() const;
    bool EspecieCategoriaPermitida() const;
    double GeraParcelasFrete(double Restante, double Retido, const platform::text::Variant& Local,
                             const platform::text::Variant& Parceiro);
    double GeraTituloUnico(double Restante, double Retido, const platform::text::Variant& Local,
                           const platform::text::Variant& Parceiro);
    // The invoice shown and what the tab is doing, as the payable forms read them.
    U_Titulo_Pagar::NotaEntradaAtual NotaAtual() const;
    void CustoTituloOrdemCompra(double Titulo, double ValorTitulo);
    std::string NumeroTitulo() const;
    void VinculaCompensacao(double Titulo);
    bool FreteAutomatico();
    void ExcluiTituloDaNota();
    void DesvinculaTitulo(const std::string& Origem);
    void ExcluiTodos();
    void ReabreCompensados();
    bool NotaEditavel() const;
    void LimpaContrato(bool Titulo);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
