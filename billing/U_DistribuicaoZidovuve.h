#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_DistribuicaoZidovuveDetalhe;
class TF_Faturamento;

namespace U_DistribuicaoZidovuve {

// The condition that the customer of the alias is not blocked: its latest block-history entry
// (greatest DATA, then greatest ID_HISTORICO_BLOQUEIO) is not of TIPO 'B'.
std::string ClienteNaoBloqueado(const std::string& CodigoCliente);

// "A Distribuir": per product of the order what is still to split (parts of composed products
// counted by the ordered quantity); the list of the window and the availability of one product.
std::vector<std::string> SQL_ADistribuir();
std::vector<std::string> SQL_Disponivel();

// The quantity the item dialog accepts: what is available plus the item's former quantity.
double QuantidadePermitida(double Disponivel, double QuantidadeAnterior);
// A typed code as a LIKE pattern that matches only itself.
std::string PadraoLiteral(const std::string& Texto);

// A whole number typed into a code field: 0 when empty, the conversion error otherwise.
int Inteiro(const std::string& Texto);

inline constexpr const char* kInformeCliente = "Por favor Informe um cliente!";
inline constexpr const char* kClienteRecusado = "Cliente bloqueado ou não pertence a este Agente!";
inline constexpr const char* kCondicaoRecusada = "Condição de Pagamento inexistente ou não permitida para este cliente ! ";
inline constexpr const char* kDistribuicaoNaoCadastrada = "Distribuição não Cadastrada. Por Favor Verifique!";
inline constexpr const char* kQuantidadeZero = "Quantidade Informada deve ser maior que zero!";
inline constexpr const char* kProdutoForaLista = "Este produto não consta na lista de produtos ou já foi distribuído ! ";
inline constexpr const char* kQuantidadeMaior = "Quantidade Informada maior que disponível ! Qtde a ser inserida: ";
inline constexpr const char* kPerguntaSair = "Não foram distribuídos todos os itens deste Pedido. Deseja sair? ";
inline constexpr const char* kSemItens =
    "Não é permitido distribuição sem itens. As distribuições sem itens serão excluídas.";
std::string MensagemSemItens(double Distribuicao);
std::string PerguntaDesfazer(double Distribuicao);

platform::ui::Form* Cria(platform::ui::Component* AOwner);

// Places a control: left, top, width and height.
void Posiciona(platform::ui::Control* Controle, int Esquerda, int Topo, int Largura, int Altura);

// The billing console that opens a window: its owner, else the console shown.
TF_Faturamento& Console(platform::ui::Component* Dono);

}

// "Distribuição": splits the dealer's order of the console's current manifest among his customers.
class TF_DistribuicaoZidovuve : public TF_Single_Form {
public:
    explicit TF_DistribuicaoZidovuve(platform::ui::Component* AOwner, std::string AName = "F_DistribuicaoZidovuve");
    ~TF_DistribuicaoZidovuve() override;

    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido", &Q_Pedido);
    platform::db::Query& Q_Produto = Own<platform::db::Query>("Q_Produto", "Data_Base");
    platform::db::DataSource& DS_Produto = Own<platform::db::DataSource>("DS_Produto", &Q_Produto);
    platform::db::Query& Q_Distribuicao = Own<platform::db::Query>("Q_Distribuicao", "Data_Base");
    platform::db::UpdateSQL& Upd_Distribuicao = Own<platform::db::UpdateSQL>("Upd_Distribuicao");
    platform::db::DataSource& DS_Distribuicao = Own<platform::db::DataSource>("DS_Distribuicao", &Q_Distribuicao);
    platform::db::Query& Q_ItemDistribuicao = Own<platform::db::Query>("Q_ItemDistribuicao", "Data_Base");
    platform::db::UpdateSQL& Upd_ItemDistribuicao = Own<platform::db::UpdateSQL>("Upd_ItemDistribuicao");
    platform::db::DataSource& DS_ItemDistribuicao =
        Own<platform::db::DataSource>("DS_ItemDistribuicao", &Q_ItemDistribuicao);

    platform::ui::DBGrid* DBGrid_Pedido;
    platform::ui::DBGrid* DBGrid_Produto;
    platform::ui::DBGrid* DBGrid_Item;
    platform::ui::Label* Label1;
    platform::ui::Edit* Edit_Cliente;
    platform::ui::SpeedButton* b_cliente;
    platform::ui::Label* Label_Cliente;
    platform::ui::Label* Label2;
    platform::ui::Edit* Edit_Condicao;
    platform::ui::SpeedButton* b_Condicao;
    platform::ui::Label* Label_Condicao;
    platform::ui::Label* Label3;
    platform::ui::Label* Label_Distribuicao;
    platform::ui::Edit* Edit_Distribuicao;
    platform::ui::SpeedButton* b_distribuicao;
    platform::ui::Button* b_executa;
    platform::ui::Button* b_adiciona;
    platform::ui::Button* b_modifica;
    platform::ui::Button* b_exclui;
    platform::ui::SpeedButton* b_desfaz;

    double quantidade = 0;
    double sequencial_condicao = 0;
    double sequencial_distribuicao = 0;

    TF_DistribuicaoZidovuveDetalhe* F_Detalhe = nullptr;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_SairClick(platform::ui::Component* Sender) override;

    virtual void Edit_ClienteExit(platform::ui::Component* Sender);
    virtual void Edit_CondicaoExit(platform::ui::Component* Sender);
    virtual void Edit_DistribuicaoExit(platform::ui::Component* Sender);
    virtual void Edit_DistribuicaoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    virtual void b_clienteClick(platform::ui::Component* Sender);
    virtual void b_CondicaoClick(platform::ui::Component* Sender);
    virtual void b_distribuicaoClick(platform::ui::Component* Sender);
    virtual void b_executaClick(platform::ui::Component* Sender);
    virtual void b_adicionaClick(platform::ui::Component* Sender);
    virtual void b_modificaClick(platform::ui::Component* Sender);
    virtual void b_excluiClick(platform::ui::Component* Sender);
    void b_desfazClick(platform::ui::Component* Sender);
    virtual void Q_ItemDistribuicaoNewRecord(platform::db::Dataset& DataSet);
    virtual void Q_ItemDistribuicaoBeforePost(platform::db::Dataset& DataSet);

    // Saves the current share header; every item operation runs it first.
    virtual void Grava();
    void Cancela();
    // Reopens "A Distribuir" for the order.
    void Atualiza();

    double Pedido() const;
    TF_Faturamento& Console() const { return U_DistribuicaoZidovuve::Console(Owner()); }
    // The typed customer and share, 0 when empty; a text that is no number raises.
    int Cliente() const;
    int Distribuicao() const;

protected:
    // Builds the window; the weight twin builds its own item dialog and layout.
    TF_DistribuicaoZidovuve(platform::ui::Component* AOwner, std::string AName, bool Peso);
    void AbreDistribuicao(double Id);
    void AbreItens(double Id);
    // The key of a payment condition code (Null when unknown).
    platform::text::Variant ChaveCondicao(const std::string& Codigo) const;
    bool CondicaoPermitida(int Cliente, const platform::text::Variant& Condicao) const;
    // The customer's share in the order: id, condition key, code and description (empty when none).
    std::vector<platform::text::Variant> DistribuicaoCliente(int Cliente) const;
    // The share field's value or the share just saved: what the item check and the items use.
    virtual double DistribuicaoAtual() const;
    virtual void FocaDistribuicao();
    // Counts the items of the share; none: the message, the refresh and the silent abort.
    void VerificaItens();
    void SalvaCabecalho();
    // The search dialog over a SQL text; true with the chosen value of its first column.
    static bool Pesquisa(const std::string& SQL, int DefaultField, std::string& Valor);
    // The agent condition of the customer search and check: the order's agent.
    virtual std::string FiltroAgente() const;
    void ConstroiConsultas();
    void ConstroiControles();
    void ExcluiDistribuicoesSemItens();
};
