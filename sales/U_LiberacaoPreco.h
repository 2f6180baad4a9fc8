#pragma once

#include "core/C_EntryGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/DateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

#include <optional>
#include <string>
#include <vector>

class TF_LiberacaoPrecoDetalhe;

// The order data handed to the record form when a release is made from an order item.
struct TLiberacaoTelaPedido {
    double CODIGO_CLIENTE = 0;
    double CODIGO_EMPRESA = 0;
    double CODIGO_REPRESENTANTE = 0;
    double SEQUENCIAL_TABELA_PRECO = 0;
    std::string NUMERO_TABELA;
    double CODIGO_PRODUTO = 0;
    double PRECO_ANTERIOR = 0;
    double PRECO_LIBERADO = 0;
    platform::text::DateTime DATA;
    double COMISSAO = 0;
    double ALTERA_COMISSAO = 0;
    double PRECO_CUSTO_ANTERIOR = 0;
    double PRECO_CUSTO_LIBERADO = 0;
    double ALTERA_PRECO_CUSTO = 0;
    double VENDA_LIBERADA = 0;
    double LIBERADO_PRECO_FORA_ALCADA = 0;
    double PESO_MINIMO_LIBERACAO = 0;
    double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    std::string CODIGO_CONDICAO_PAGAMENTO;
    double SEQUENCIAL_ITEM_PEDIDO = 0;
};

namespace U_LiberacaoPreco {

using platform::text::Variant;

// A release band of a user: a percentage of the previous price, or an amount of money for type 'V'.
struct FaixaLiberacao {
    double Minimo = 0;
    double Maximo = 0;
    std::string Tipo;
};

enum class SituacaoFaixa { DentroFaixa, ForaFaixa, Recusada };

struct ResultadoFaixa {
    SituacaoFaixa Situacao = SituacaoFaixa::DentroFaixa;
    // The refusal's text; empty unless refused.
    std::string Mensagem;
};

// The release row of the list joined with its table, client, agent, product and condition, without filter.
std::vector<std::string> SelectLiberacao();

// Whether a released price is checked against the bands: a discount, or a previous price not above 0.
bool ExigeVerificacaoFaixas(double Anterior, double Liberado);

// The band check of a discount from Anterior to Liberado over the user's bands (ascending by
// minimum). A previous price not above 0 is no table price: only the outside-band permission
// lets it through.
ResultadoFaixa VerificaFaixas(double Anterior, double Liberado, const std::vector<FaixaLiberacao>& Faixas,
                              bool PermiteForaFaixa);

// A product's row of a price table with its condition's adjustments.
struct LinhaPrecoTabela {
    Variant PRECO, PERMITE_DESCONTO, DESCONTO, VARIACAO_UNIDADE_VENDIDA;
    Variant FAIXA[6], VLR_DESCONTO_FAIXA[6];
    Variant ACRESCIMO, PRECISAO, LIMITE_DESCONTO;
};

// The table price of the row for the sold quantity Quantidade.
double CalculaPrecoTabela(const LinhaPrecoTabela& Linha, double Quantidade);

struct PrecoTabela {
    double Preco = 0;
    double PrecoCusto = 0;
    Variant VendaLiberada;
};

// The table price of a product for a condition and quantity; none when the table has no row of it.
std::optional<PrecoTabela> LePrecoTabela(const Variant& Tabela, const Variant& Produto, const Variant& Condicao,
                                         double Quantidade);

// The conditions of the client's situation (:CLIENTE) that fit the price type of the table (:TABELA).
std::vector<std::string> SqlCondicoesCliente();

// Whether the condition is one of the client's situation and fits the table's price type.
bool CondicaoValida(const Variant& Cliente, const Variant& Tabela, const Variant& Condicao);

// The connected user's release bands, ascending by minimum; by type, one per type spanning
// its smallest minimum and largest maximum.
std::vector<FaixaLiberacao> FaixasUsuario(bool PorTipo = false);

// The companies the user may see, as codes and "(NN) name", unordered.
std::vector<std::string> SqlEmpresas();

// A row's key as the integer text a search's SQL carries; 0 when empty.
std::string CodigoSQL(const Variant& Valor);

// The statement of a form's Q_PermissaoUsuario, and the connected user's permission to release outside his
// bands read by it now.
void PreparaPermissaoUsuario(platform::db::Query& Q_PermissaoUsuario);
bool PermissaoForaFaixa(platform::db::Query& Q_PermissaoUsuario);

// "Valor Tabela" of an agreement: the previous price less the fixed discount when it is added.
double ValorTabelaAcordo(double Acrescido, double DescontoFixo, double Anterior);

}

// "Liberação de Preço": the price releases of a company, with the rules applied when one is saved.
class TF_LiberacaoPreco : public TF_EntryGrid5 {
public:
    using Variant = platform::text::Variant;
    explicit TF_LiberacaoPreco(platform::ui::Component* AOwner, std::string AName = "F_LiberacaoPreco");
    ~TF_LiberacaoPreco() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_PermissaoUsuario = Own<platform::db::Query>("Q_PermissaoUsuario", "Data_Base");

    platform::ui::Panel* Panel1;
    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    // This list's record form, also in F_LiberacaoPrecoDetalhe while the list is the last made.
    TF_LiberacaoPrecoDetalhe* Detalhe = nullptr;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Panel* Panel2;
    platform::ui::SpeedButton* SpeedButton1;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void B_LocalizaClick(platform::ui::Component* Sender) override;
    void DBLookupComboBox1CloseUp(platform::ui::Component* Sender);
    void B_NovoClick(platform::ui::Component* Sender);
    void MainTableAfterInsert(platform::db::Dataset& DataSet);
    void MainTableBeforePost(platform::db::Dataset& DataSet);
    void MainTableAfterOpen(platform::db::Dataset& DataSet);
    void SpeedButton1Click(platform::ui::Component* Sender);

    // The company in the box.
    Variant EmpresaSelecionada() const;
    // Whether the price tables belong to a company.
    bool TabelaPrecoDescentralizada() const;
    // The connected user's permission to release outside the bands, read again.
    bool PermiteForaFaixa();
    // The band check of the current row's prices.
    U_LiberacaoPreco::ResultadoFaixa VerificaFaixasRegistro();
    void AbreParametros(const Variant& Empresa);
    // The table price of the current row for its table, product and condition.
    std::optional<U_LiberacaoPreco::PrecoTabela> PrecoTabelaRegistro(bool VariaUnidade);

private:
    void CopiaUltimaLiberacao(platform::db::Dataset& D);
    void ValidaEntidade(platform::db::Dataset& D, const char* Campo, const char* Mensagem);
    void ValidaObrigatorio(platform::db::Dataset& D, const char* Campo, const char* Mensagem,
                           platform::ui::Control* Edit);
    void ValidaFaixas(platform::db::Dataset& D);
    void ValidaTabela(platform::db::Dataset& D);
    void AtualizaPrecoAnterior(platform::db::Dataset& D);
    void ValidaCondicao(platform::db::Dataset& D);
};

extern TF_LiberacaoPreco* F_LiberacaoPreco;
extern TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe;
