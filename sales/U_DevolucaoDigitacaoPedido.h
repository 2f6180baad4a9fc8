#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TF_DevolucaoMercadoriaAssistente;
struct ContextoDevolucao;

namespace U_DevolucaoDigitacaoPedido {

inline constexpr const char* kPedidoMesmaData = "Já existe pedido para este Cliente nesta mesma data! Deseja continuar?";
inline constexpr const char* kValorZerado =
    "Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?";
inline constexpr const char* kSemComposicao = "Este produto não possui composição!";
inline constexpr const char* kForaDaTabela = "Este produto não pertence à esta tabela! ";
inline constexpr const char* kLimiteItens = "Quantidade de itens maior que a quantidade permitida.";

// The condition that category G is open to the order's agent (:AGENTE) or customer (:CLIENTE) by
// the category mode (:MODO): 0 the agent's, 1 the customer's, others either.
extern const char* const kCategoriaDoModo;

// The statement marker of the return order form.
inline constexpr const char* kMarcaDigitacao = "/*PRG #5122*/";

// The customer's latest block-history row blocks it; Marca is the caller's statement marker.
bool ClienteBloqueado(const platform::text::Variant& CodigoCliente, const char* Marca);
// The customer already has an order issued on the server's date.
bool PedidoDoClienteHoje(const platform::text::Variant& CodigoCliente, const char* Marca);

// x × 100 rounded to the nearest integer, halves to the even one, over 100.
double ArredondaValor(double Valor);

// The price-function row an item's price is checked against.
struct PrecoTabela {
    double preco_minimo = 0, preco_base = 0, preco_liberado = 0, preco_promocao = 0;
    double tabela_preco_base = 0, peso_minimo_negociado = 0;
    bool sem_produto_base = false;
    std::string numero_tabela_base;
};
// The warning an item's unit price gets from the row, empty when the price stands.
std::string ChecaPreco(const PrecoTabela& Preco, double ValorUnitario, const std::string& CodigoProduto);

}

// "Digitação Pedido": the order that bills again the goods of a return, on a row of the
// return wizard's order query; its items are copied from the returned ones.
class TF_DevolucaoDigitacaoPedido : public TF_DetailGrid2 {
public:
    TF_DevolucaoDigitacaoPedido(platform::ui::Component* AOwner, TF_DevolucaoMercadoriaAssistente& Assistente,
                                std::string AName = "F_DevolucaoDigitacaoPedido");
    ~TF_DevolucaoDigitacaoPedido() override;

    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& UPD_Item_Pedido = Own<platform::db::UpdateSQL>("UPD_Item_Pedido");
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_Peso = Own<platform::db::Query>("Q_Peso", "Data_Base");
    platform::db::DataSource& DS_Peso = Own<platform::db::DataSource>("DS_Peso", &Q_Peso);
    platform::db::Query& Q_VerificaPermissao = Own<platform::db::Query>("Q_VerificaPermissao", "Data_Base");
    platform::db::Query& Q_Cliente = Own<platform::db::Query>("Q_Cliente", "Data_Base");
    platform::db::Query& Q_Credito_Cliente = Own<platform::db::Query>("Q_Credito_Cliente", "Data_Base");
    platform::db::DataSource& DS_Credito_Cliente = Own<platform::db::DataSource>("DS_Credito_Cliente", &Q_Credito_Cliente);
    platform::db::Query& Q_PPL_TABELA_PRECO = Own<platform::db::Query>("Q_PPL_TABELA_PRECO", "Data_Base");

    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TS_Produtos;
    platform::ui::TabSheet* TS_Observacoes;
    platform::ui::TabSheet* TS_Descontos;
    platform::ui::DBEdit* dbEmpresa;
    platform::ui::SpeedButton* B_Empresa;
    // The "Região de Venda", "Equipe de Venda" and "Seção" panels, shown by entry mode and sections.
    platform::ui::Panel* Panel_RegiaoVenda;
    platform::ui::Panel* Panel_EquipeVenda;
    platform::ui::Panel* Panel_Secao;
    platform::ui::DBEdit* dbRegiao;
    platform::ui::SpeedButton* B_Regiao;
    platform::ui::DBEdit* dbEquipeVenda;
    platform::ui::SpeedButton* B_EquipeVenda;
    platform::ui::DBEdit* dbRepresentante;
    platform::ui::SpeedButton* B_Representante;
    platform::ui::DBEdit* dbCliente;
    platform::ui::SpeedButton* B_Cliente;
    platform::ui::DBEdit* dbSecao;
    platform::ui::SpeedButton* B_Secao;
    platform::ui::DBEdit* dbCategoria;
    platform::ui::SpeedButton* B_Categoria;
    platform::ui::DBEdit* dbTabelaPreco;
    platform::ui::SpeedButton* B_TabelaPreco;
    platform::ui::DBEdit* dbCondicao;
    platform::ui::SpeedButton* B_Condicao;
    platform::ui::DBEdit* dbEspecie;
    platform::ui::SpeedButton* B_Especie;
    platform::ui::CheckBox* chkDataEntrega;
    platform::ui::DBEdit* dbDataEntrega;
    platform::ui::DBEdit* dbDescontoPromocional;
    platform::ui::DBEdit* dbDescontoEspecial;
    platform::ui::DBEdit* dbDescontoFinanceiro;
    platform::ui::Memo* MemoRomaneio;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_AdicionaItens;
    platform::ui::SpeedButton* B_Composicao;
    platform::ui::SpeedButton* B_ExcluiItem;
    platform::ui::SpeedButton* B_Devolucao;
    platform::ui::GroupBox* GB_SituacaoCliente;
    platform::ui::Label* Lb_ValorTotal;
    platform::ui::Label* Lb_Peso;

    std::string vFiltro_digitacao_pedido;
    int vFiltroCategoriaVenda = 0;
    int tabela_preco_descentralizada = 0;
    int LimiteItensPedido = 0;
    bool especie_pagamento_cliente = false;
    bool vRepresentanteDigitando = false;
    std::string vTipoRepresentante;
    bool efetivado = false;
    // History mode: "&Devolução" shows the return details of the order.
    bool Historico_Pedido = false;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_AdicionaItensClick();
    void B_ComposicaoClick();
    void B_ExcluiItemClick();
    void Q_Item_PedidoAfterDelete();
    // In the "Und" column of an item being edited: G, K or P set "KG", N or U set "UN".
    void DBGrid1KeyPress(char& Key);
    // Entering a column edits the current item; leaving "Quantidade" or "Unitário" shows its line total anew.
    void DBGrid1ColEnter();
    void DBGrid1ColExit();
    void DBGrid1TitleClick(platform::ui::Column& Column);
    void RepresentanteDigitando();
    // Ticked: the delivery date is typed; unticked: it is cleared and its edit greyed.
    void HabilitaDataEntrega();
    void chkDataEntregaClick();
    void B_DevolucaoClick();
    void Visualiza_Descontos();
    static bool ValidaTabelaPreco();
    int VisualizarPedidos() const;
    // The search of a header code: the chosen value goes to the code's column and its exit check runs.
    void PesquisaCampo(const platform::ui::DBEdit* Edit);
    // The exit checks of the header's codes.
    void dbEmpresaExit();
    void dbRegiaoExit();
    void dbEquipeVendaExit();
    void dbSecaoExit();
    void dbRepresentanteExit();
    void dbClienteExit();
    void dbCategoriaExit();
    void dbTabelaPrecoExit();
    void dbCondicaoExit();
    void dbEspecieExit();

private:
    // A search's statement with its bound values and the dialog's result column, default column and operator.
    struct Busca {
        std::string sql;
        std::vector<std::pair<std::string, platform::text::Variant>> params;
        int resultado = 1, coluna = 2, operador = 1;
    };
    struct PesquisaCodigo {
        platform::ui::DBEdit* edit;
        platform::ui::SpeedButton* botao;
        std::optional<Busca> (TF_DevolucaoDigitacaoPedido::*busca)() const;
        void (TF_DevolucaoDigitacaoPedido::*saida)();
    };
    std::vector<PesquisaCodigo> pesquisas_;

    TF_DevolucaoMercadoriaAssistente& assistente_;
    void LigaPesquisas();
    std::optional<Busca> BuscaEmpresa() const;
    std::optional<Busca> BuscaRegiao() const;
    std::optional<Busca> BuscaEquipeVenda() const;
    std::optional<Busca> BuscaRepresentante() const;
    std::optional<Busca> BuscaCliente() const;
    std::optional<Busca> BuscaSecao() const;
    std::optional<Busca> BuscaCategoria() const;
    std::optional<Busca> BuscaTabelaPreco() const;
    std::optional<Busca> BuscaCondicao() const;
    std::optional<Busca> BuscaEspecie() const;
    platform::text::Variant Valor(const char* Campo) const;
    void MostraSecao(bool Visivel);
    void Libera(platform::ui::DBEdit* Edit, platform::ui::SpeedButton* Botao, bool Livre);
    platform::text::Variant DescricaoTabela(const platform::text::Variant& Numero);
    platform::db::Field& Cab(const char* Campo);
    ContextoDevolucao& Contexto() const;
    bool HeaderAlterado() const;
    void GravaCabecalho();
    void AbreItens();
    void AbreItensPedido();
    void AbrePeso();
    void AbreCreditoCliente();
    void Q_Item_PedidoBeforePost();
    void Q_Item_PedidoAfterPost();
    void ChecaPrecoItem();
    void InsereItemDevolvido(platform::db::Dataset& Item);
    bool ExcluiPedidoVazio();
    bool ExcluiPedidoZerado();
    void GravaRomaneio();
};
