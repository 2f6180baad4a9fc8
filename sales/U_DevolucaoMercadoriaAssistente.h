#pragma once

#include "core/U_ContextoDevolucao.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/db/StoredProc.h"
#include "platform/text/Variant.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TF_DevolucaoMercadoriaAssistente;
class TF_DevolucaoDigitacaoPedido;

namespace U_DevolucaoMercadoriaAssistente {

inline constexpr int kPaginas = 12;
inline constexpr const char* kAvancar = "&Avançar >";
inline constexpr const char* kAvancarMotivo = "&Avançar>";
inline constexpr const char* kAvancarSemSeta = "&Avançar";
inline constexpr const char* kConcluir = "&Concluir";
inline constexpr const char* kConfirmaAtualizacao = "Confirma atualização do pedido? ";
inline constexpr const char* kProcessamentoConcluido = "Processamento Concluído!";
inline constexpr const char* kInformeMotivo = "É necessário informar o motivo da Devolução! ";
inline constexpr const char* kConfirmaCancelamento =
    "Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ";

// The operations of a return, in the return screen's order.
extern const std::vector<std::string> kOperacoes;

// The type code the database records a return under.
std::string TipoDevolucao(int Operacao, bool QuebraPeso);
// The column of the financial parameters whose instruction the instruction step presets; none
// where the clerk types it. `PaginaIntegral`: the integral-return page's own rule.
std::optional<std::string> ColunaInstrucao(int Operacao, bool QuebraPeso, bool Integral, bool PaginaIntegral = false);

// The bottom-bar buttons of a page.
enum class Botao { Cancelar, Voltar, Avancar };
// What a bottom-bar button does beyond moving to a page.
enum class Acao { Nenhuma, Conclui, ConcluiAssistente, TituloPagarPagina0, TituloPagarPagina11, HabilitaPagina9, DecideManual };

// The state the transitions decide on.
struct Situacao {
    int operacao = 0;
    bool integral = false;
    // The forward button's caption is "&Concluir".
    bool concluir = false;
    // The returned order's category is a bonus one ('B').
    bool categoria_bonificacao = false;
    // Page 11's choice: 0 instruction, 1 payable title.
    int escolha = 0;
};

// One row of the wizard's transitions: on `pagina`'s `botao`, when `condicao` holds, go to `destino`
// (-1 stays), set the destination page's buttons as given, then run `acao`.
struct Transicao {
    Transicao(int Pagina, Botao B, std::function<bool(const Situacao&)> Condicao, int Destino = -1,
              std::optional<bool> Voltar = {}, std::optional<bool> Avancar = {}, std::optional<bool> Cancelar = {},
              const char* Legenda = nullptr, Acao A = Acao::Nenhuma)
        : pagina(Pagina), botao(B), condicao(std::move(Condicao)), destino(Destino), voltar(Voltar), avancar(Avancar),
          cancelar(Cancelar), legenda(Legenda), acao(A)
    {
    }
    int pagina;
    Botao botao;
    std::function<bool(const Situacao&)> condicao;
    int destino;
    std::optional<bool> voltar, avancar, cancelar;
    const char* legenda;
    Acao acao;
};
extern const std::vector<Transicao> kTransicoes;
// The first row of the table for the button that holds; null for none.
const Transicao* ProcuraTransicao(int Pagina, Botao B, const Situacao& S);

// The forms the wizard hands work to that live in other areas; each installed by its area.
// The instructions form in return mode over the titles of `sequencial_pedido`.
struct InstrucaoDevolucao {
    double sequencial_pedido = 0;
    std::string sql_titulos;
    platform::text::Variant codigo_instrucao = platform::text::Variant::Null();
    std::string descricao_instrucao;
    // Page 2: only the field, operator and search controls are locked.
    bool pagina_integral = false;
};
extern platform::component::Hook<void(platform::ui::Component* Dono, const InstrucaoDevolucao&)> AbreInstrucaoTitulo;
// The settlement form in return mode for the customer's titles.
struct BaixaDevolucao {
    bool integral = false;
    double codigo_cliente = 0;
    std::string razao_social;
};
extern platform::component::Hook<void(platform::ui::Component* Dono, const BaixaDevolucao&)> AbreRecebimentoTitulo;
// The return order on a new row of the wizard's order query; gives the new order, 0 for none.
extern platform::component::Hook<double(platform::ui::Component* Dono, platform::db::Query& Q_Pedido)>
    AbreDigitacaoPedidoDevolucao;
// The transfer of the shipped boxes from the returned order to the new one; `todas`: every box at once.
struct TransferenciaDevolucao {
    double origem = 0, destino = 0;
    bool todas = false;
};
extern platform::component::Hook<void(platform::ui::Component* Dono, const TransferenciaDevolucao&)>
    AbreExportacaoProdutosExpedidos;
// A payable title to the customer's supplier code for the return's amount; gives the title saved, 0 for none.
struct TituloPagarDevolucao {
    int empresa = 0;
    double fornecedor = 0, valor = 0;
};
extern platform::component::Hook<double(platform::ui::Component* Dono, const TituloPagarDevolucao&)>
    LancaTituloPagarDevolucao;

}

// "Assistente - Devolução Mercadoria": finishes the return of an order chosen on the return
// screen: the reason, the return recorded, then the steps of its operation.
class TF_DevolucaoMercadoriaAssistente : public platform::ui::Form {
public:
    explicit TF_DevolucaoMercadoriaAssistente(platform::ui::Component* AOwner,
                                              std::string AName = "F_DevolucaoMercadoriaAssistente");
    ~TF_DevolucaoMercadoriaAssistente() override;

    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::Query& Q_ValidaPedido = Own<platform::db::Query>("Q_ValidaPedido", "Data_Base");
    platform::db::Query& Q_PedidoAgrupado = Own<platform::db::Query>("Q_PedidoAgrupado", "Data_Base");
    platform::db::Query& Q_Verifica_Categoria = Own<platform::db::Query>("Q_Verifica_Categoria", "Data_Base");
    platform::db::StoredProc& StoredProc1 = Own<platform::db::StoredProc>("StoredProc1", "Data_Base");
    platform::db::UpdateSQL& UPD_Pedido = Own<platform::db::UpdateSQL>("UPD_Pedido");
    platform::db::Query& I_OcorrenciaPedido = Own<platform::db::Query>("I_OcorrenciaPedido", "Data_Base");
    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido", &Q_Pedido);

    platform::ui::PageControl* Notebook1;
    std::array<platform::ui::TabSheet*, U_DevolucaoMercadoriaAssistente::kPaginas> Pagina{};
    std::array<platform::ui::SpeedButton*, U_DevolucaoMercadoriaAssistente::kPaginas> B_Cancelar{};
    std::array<platform::ui::SpeedButton*, U_DevolucaoMercadoriaAssistente::kPaginas> B_Voltar{};
    std::array<platform::ui::SpeedButton*, U_DevolucaoMercadoriaAssistente::kPaginas> B_Avancar{};
    platform::ui::SpeedButton* B_GerarPedido;
    platform::ui::SpeedButton* B_Instrucao1;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::SpeedButton* B_BaixaTitulo;
    platform::ui::SpeedButton* b_Pedido;
    platform::ui::SpeedButton* B_Instrucao5;
    platform::ui::CurrencyEdit* CurrencyEdit1;
    platform::ui::SpeedButton* SpeedButton_Motivo;
    platform::ui::Label* Lb_Motivo;
    platform::ui::SpeedButton* SpeedButton_Motivos;
    platform::ui::SpeedButton* SpeedButton20;
    platform::ui::SpeedButton* SpeedButton22;
    platform::ui::SpeedButton* b_ExpManual;
    platform::ui::SpeedButton* B_Instrucao9;
    platform::ui::SpeedButton* B_TituloPagar;
    platform::ui::CurrencyEdit* CurrencyEdit2;
    platform::ui::SpeedButton* SpeedButton_Pedido;
    platform::ui::RadioGroup* cxRadioGroup1;

    std::string tipo_devolucao;
    double pedido = 0;
    double sequencial_pedido_abatimento = 0;
    bool titulo_devolucao = false;
    bool atualiza_item = false;
    double gerou_titulo = 0;
    int v_controla_numeracao_pedido = 0;
    // The return order form editing a row of Q_Pedido, while it is open.
    TF_DevolucaoDigitacaoPedido* digitacao = nullptr;

    void FormShow(platform::ui::Component* Sender);
    void B_GerarPedidoClick();
    void B_InstrucaoClick();
    void SpeedButton6Click();
    void B_BaixaTituloClick();
    void b_PedidoClick();
    void SpeedButton22Click();
    void b_ExpManualClick();
    void SpeedButton20Click();
    // The payable-title step; true when a title was saved.
    bool LancaTituloPagar();
    void CurrencyEdit1Exit();
    void SpeedButton_MotivoClick();
    void SpeedButton_MotivosClick();
    void CurrencyEdit2Exit();
    void SpeedButton_PedidoClick();
    // A new order's defaults, and the checks before an order row is posted.
    void Q_PedidoAfterInsert();
    void Q_PedidoBeforePost();
    // A bottom-bar button of a page.
    void BotaoClick(int Pagina, U_DevolucaoMercadoriaAssistente::Botao B);
    int PaginaAtual() const;

private:
    ContextoDevolucao& Contexto() const;
    void VaiPara(int Pagina);
    void Aplica(const U_DevolucaoMercadoriaAssistente::Transicao& T);
    void Conclui(bool FechaAssistente);
    void Cancela(bool Pergunta);
    U_DevolucaoMercadoriaAssistente::Situacao SituacaoAtual(int Pagina);
    // The returned order, or the distribution order that invoiced it.
    double PedidoTitulos();
    void GravaDevolucao();
    void TituloPagarDaPagina(int Pagina);
    void Instrucao(double Pedido, bool PaginaIntegral);
    void MotivoDigitado(const platform::text::Variant& Codigo);
    void CriaPedido();
    platform::db::Field& Pedido(const char* Campo);
    void ChecaClienteDoDia();
    void ChecaRegiao();
    void ChecaEquipeVenda();
    void ChecaCategoria();
    void ChecaTabelaPreco();
    void ChecaCondicaoEspecie();
    void ChecaAgenteRegiao();
    void ChecaSecao();
};
