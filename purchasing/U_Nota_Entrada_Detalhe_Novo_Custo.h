#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Custo_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

// The referenced restriction on the account id Conta (an SQL expression); binds :REFERENCIADA, :NOTA, :EMPRESA.
std::vector<std::string> RestricaoReferencia(const std::string& Conta, bool Filiais);
// The commitment E is the number of a leaf account CC of the company :EMPRESA (or of a company it is a branch of)
// that fits the reference kind :REFERENCIADA of the invoice :NOTA.
std::vector<std::string> ContaFolhaPorReferencia();
// The given parameters with the invoice's company, key and reference kind.
std::vector<std::pair<std::string, platform::text::Variant>> ParametrosReferencia(
    const platform::db::Dataset& Nota, std::vector<std::pair<std::string, platform::text::Variant>> Parametros);

class AbaFinanceiro;

inline constexpr const char* kDataAntesDoCusto = "Data de Entrada menor que a Data do Sistema de Custo!!!";
inline constexpr const char* kSemSaldo = "Não há mais Saldo a ser Distribuído!!!";
inline constexpr const char* kDistribuicaoDoItem =
    "Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item.\r"
    "Caso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de Custo do Material!";
inline constexpr const char* kEmpenhoDoItem =
    "Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. Por favor, "
    "altere a distribuição pelo item !";
inline constexpr const char* kSemPermissaoAlterar =
    "Usuário não possui permissão para alterar a Distribuição Financeira !";
inline constexpr const char* kSemPermissaoAlterarAprovados =
    "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !";
inline constexpr const char* kSemPermissaoExcluir =
    "Usuário não possui permissão para excluir a Distribuição Financeira !";
inline constexpr const char* kSemPermissaoExcluirAprovados =
    "Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !";
inline constexpr const char* kGrupoEmpenho =
    "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !";
inline constexpr const char* kContaInvalida = "Conta Contábil inválida !";
inline constexpr const char* kContaNaoUltimoNivel = "Conta Contábil não é do último nível !";
inline constexpr const char* kObjetoNaoPermitidoConta =
    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
inline constexpr const char* kContaNaoVisivelFinanceiro =
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ";
inline constexpr const char* kObjetoCustoInativo = "Objeto de Custo não esta Ativo!!";
inline constexpr const char* kObjetoEmpenhoDoUsuario =
    "Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!";
inline constexpr const char* kObjetoContaDoUsuario =
    "Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!";

// The payables buttons by the distribution's balance; none changed while the distribution is not in force.
struct BotoesPorSaldo {
    bool adiciona, modifica, exclui, menus;
};
BotoesPorSaldo BloqueioTitulos(double ADistribuir, bool Fechada, int ObrigatorioTituloPagar, bool CreditoIcmsAtivo);

// The distribution is in force from the cost system's start date on; without either date it is not.
bool DistribuicaoVigente(const platform::text::Variant& InicioCusto, const platform::text::Variant& Entrada);

// The group " Distribuição Financeira " of the tab "Fin&anceiro" and the tab "Contábil" of the header.
class DistribuicaoFinanceira : public platform::ui::Component {
public:
    DistribuicaoFinanceira(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista, AbaFinanceiro& Aba);
    ~DistribuicaoFinanceira() override;

    platform::db::Query& Q_DistribuicaoCusto = Own<platform::db::Query>("Q_DistribuicaoCusto", "Data_Base");
    platform::db::UpdateSQL& Upd_DistribuicaoCusto = Own<platform::db::UpdateSQL>("Upd_DistribuicaoCusto");
    platform::db::DataSource& DS_DistribuicaoCusto =
        Own<platform::db::DataSource>("DS_DistribuicaoCusto", &Q_DistribuicaoCusto);
    platform::db::Query& Q_Total_Custo = Own<platform::db::Query>("Q_Total_Custo", "Data_Base");
    platform::db::DataSource& DS_Total_Custo = Own<platform::db::DataSource>("DS_Total_Custo", &Q_Total_Custo);
    // The invoice's rows of a commitment that some item's distribution of the invoice also uses.
    platform::db::Query& Q_validaAlteracaoDistribuicao =
        Own<platform::db::Query>("Q_validaAlteracaoDistribuicao", "Data_Base");

    platform::ui::GroupBox* GrCusto;
    platform::ui::DBGrid* view_DistribuicaoCusto;
    platform::ui::SpeedButton* b_AdicionaCusto;
    platform::ui::SpeedButton* b_ModificaCusto;
    platform::ui::SpeedButton* b_ExcluiCusto;
    platform::ui::PopupMenu* PopupMenu8;
    platform::ui::MenuItem* MenuItem2;
    platform::ui::MenuItem* MenuItem4;
    platform::ui::MenuItem* MenuItem5;
    platform::ui::DBText* DBTextValorNota;
    platform::ui::DBText* DBTextDistribuido;
    platform::ui::DBText* DBTextADistribuir;
    platform::ui::Panel* pnDistribuicaoFinanceiraTopo;
    platform::ui::Edit* Edit2;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::Label* Label39;
    platform::ui::TabSheet* tbsContabil;
    platform::ui::Label* lblDBEdit23;
    platform::ui::DBEdit* DBEdit23;
    platform::ui::DBEdit* DBEdit24;
    platform::ui::SpeedButton* b_empenho;
    platform::ui::SpeedButton* b_objeto_custo;
    TF_Nota_Entrada_Detalhe_Custo_Novo* F_Custo;

    // The "Tabela" controls only with the unified chart and without the items tab.
    void AoMostrarCabecalho();
    void AbreDistribuicao();
    void b_AdicionaCustoClick(platform::ui::Component* Sender);
    void b_ModificaCustoClick(platform::ui::Component* Sender);
    void b_ExcluiCustoClick(platform::ui::Component* Sender);
    // The grid's pop-up items and double click.
    void MenuItem2Click(platform::ui::Component* Sender);
    void MenuItem4Click(platform::ui::Component* Sender);
    void MenuItem5Click(platform::ui::Component* Sender);
    void view_DistribuicaoCustoDblClick(platform::ui::Component* Sender);
    void Q_DistribuicaoCustoAfterOpen(platform::db::Dataset& DataSet);
    void Q_DistribuicaoCustoAfterInsert(platform::db::Dataset& DataSet);
    void Q_DistribuicaoCustoAfterScroll(platform::db::Dataset& DataSet);
    void Q_DistribuicaoCustoBeforePost(platform::db::Dataset& DataSet);
    void Q_Total_CustoAfterOpen(platform::db::Dataset& DataSet);
    void Edit2Exit(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void DBEdit23Exit(platform::ui::Component* Sender);
    void DBEdit24Exit(platform::ui::Component* Sender);
    void b_empenhoClick(platform::ui::Component* Sender);
    void b_objeto_custoClick(platform::ui::Component* Sender);
    // F3 searches the table, the commitment and the cost object.
    void Edit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit23KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit24KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // The header's account lookup and, by it, the header's cost object and its controls.
    void verifica_conta_contabil(const platform::text::Variant& Empenho);

private:
    void CriaTabela(platform::ui::Form& Dono);
    platform::db::Dataset& Nota() const;
    platform::text::Variant Campo(const char* Nome) const;
    bool Vigente() const;
    void AbreTotal();
    bool AntesDoCusto() const;
    // The dialog on the current row, from the amount, and the balance read again.
    void AlteraLinha();
    void GravaCabecalhoEmEdicao();
    platform::text::Variant PermissaoFuncionario(const char* Coluna) const;
    bool TituloAprovadoBloqueia() const;
    bool ObjetoDoUsuario(const platform::text::Variant& Empenho, const platform::text::Variant& Objeto) const;
    void ChecaObjetoDoUsuario(platform::db::Dataset& Linha);
    void ChecaContaUnificada(platform::db::Dataset& Linha);
    [[noreturn]] void Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo,
                             platform::ui::Control* Foco = nullptr);
    // A warning on a header field of the tab, which takes the focus back.
    [[noreturn]] void RecusaNoCabecalho(const std::string& Mensagem, platform::ui::Control* Foco);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
    AbaFinanceiro& Aba_;
};

}
