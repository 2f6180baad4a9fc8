/*
 * Declares the window that shows one invoiced note with its items, transport data, discounts,
 * taxes and receivable titles on tabs. The window holds its own datasets and data sources as
 * public members, so the item dialog edits the very item row held here and reaches the note record
 * through Notas(). The free functions build the SQL texts, number new titles and turn codes into
 * names. The kind of company decides which SQL text applies, which is why items, totals and titles
 * each have a second query for the meat branches.
 */
#pragma once

#include "billing/U_nota_faturada.h"
#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_Faturamento_Nota_Saida {

// The note's items with their values; MetodoC is the text of the meat branches.
std::vector<std::string> SQL_Item_Saida(bool MetodoC);
// One row of totals over those items, the discounts and, for the meat branches, the taxes.
std::vector<std::string> SQL_Totais(bool MetodoC);
// The note's receivable titles; MetodoC reads them from the titles view.
std::vector<std::string> SQL_Titulos(bool MetodoC);
// "1234-3": the note number and the sequence of a new title after those listed.
std::string NumeroNovoTitulo(const std::string& NotaSaida, int Listados);
// While the row is edited, the name field takes the name the table gives the code in the code field
// (the table's key column is named as the field).
void NomeiaCodigo(platform::db::Query& Dados, const char* CampoNome, const char* Tabela, const char* ColunaNome,
                  const char* CampoCodigo);

// Texts shown to the user, shared by each file that includes this header; inline keeps one
// definition of each for the whole program. The accents are part of the literals, so the file must
// keep its encoding when saved.
inline constexpr const char* kPedidoForaRomaneio = "O Pedido digitado não consta no Romaneio a ser Faturado !!!";
inline constexpr const char* kClienteBloqueado = "Não é possível realizar esta operação com um cliente bloqueado !";
inline constexpr const char* kGrupoIcms = "Grupo Icms não encontrado para o produto!";
inline constexpr const char* kAgente = "Agente de Vendas deve ser informado!";
inline constexpr const char* kEspecie = "Espécie de cobrança deve ser informada!";
inline constexpr const char* kCondicao = "Condição de Pagamento deve ser informada!";
inline constexpr const char* kCondicaoNaoCadastrada = "Condição de Pagamento não cadastrada!";

}

// "Detalhes Nota Fiscal": one note of the invoiced-notes window, its items, taxes and titles.
class TF_Faturamento_Nota_Saida : public TF_DetailGrid2 {
public:
    TF_Faturamento_Nota_Saida(platform::ui::Component* AOwner, TF_Nota_Faturada& ANotas,
                              std::string AName = "F_Faturamento_Nota_Saida");
    ~TF_Faturamento_Nota_Saida() override;

    platform::db::Query& Q_Item_Saida = Own<platform::db::Query>("Q_Item_Saida", "Data_Base");
    // Second form of the item query. DS_Item_Saida is created over Q_Item_Saida, so controls on
    // that source show these rows only if the source is pointed here. The item dialog works on
    // Q_Item_Saida whichever company the note has.
    platform::db::Query& Q_Item_Saida_MetodoC = Own<platform::db::Query>("Q_Item_Saida_MetodoC", "Data_Base");
    // Created without a dataset: changes go through it only once a query names it as its
    // UpdateObject, as the item dialog does for its lots.
    platform::db::UpdateSQL& Upd_Item_Saida = Own<platform::db::UpdateSQL>("Upd_Item_Saida");
    // Takes the address of Q_Item_Saida, and members are initialised in declaration order, so the
    // query must stay declared first; the same holds for the other sources below. The item dialog
    // binds its editors to this source.
    platform::db::DataSource& DS_Item_Saida = Own<platform::db::DataSource>("DS_Item_Saida", &Q_Item_Saida);
    platform::db::Query& Q_Desconto_Nota = Own<platform::db::Query>("Q_Desconto_Nota", "Data_Base");
    platform::db::DataSource& DS_Desconto_Nota = Own<platform::db::DataSource>("DS_Desconto_Nota", &Q_Desconto_Nota);
    platform::db::Query& Q_Tributacao_Saida = Own<platform::db::Query>("Q_Tributacao_Saida", "Data_Base");
    platform::db::DataSource& DS_Tributacao_Saida =
        Own<platform::db::DataSource>("DS_Tributacao_Saida", &Q_Tributacao_Saida);
    platform::db::Query& Q_Totais = Own<platform::db::Query>("Q_Totais", "Data_Base");
    platform::db::Query& Q_Totais_MetodoC = Own<platform::db::Query>("Q_Totais_MetodoC", "Data_Base");
    platform::db::Query& Q_Total_Desconto = Own<platform::db::Query>("Q_Total_Desconto", "Data_Base");
    platform::db::Query& Q_Titulos = Own<platform::db::Query>("Q_Titulos", "Data_Base");
    platform::db::Query& Q_Titulos_MetodoC = Own<platform::db::Query>("Q_Titulos_MetodoC", "Data_Base");
    // Starts on Q_Titulos; a grid on this source shows the rows of Q_Titulos_MetodoC only after
    // the source is switched to it.
    platform::db::DataSource& DS_Titulos = Own<platform::db::DataSource>("DS_Titulos", &Q_Titulos);
    platform::db::Query& Q_ValidaPedido = Own<platform::db::Query>("Q_ValidaPedido", "Data_Base");

    // Unlike the datasets above, which exist once the member initialisers have run, these control
    // pointers have no initialiser. Each must be assigned before a handler or a refresh reads it.
    platform::ui::Panel* Panel_Cabecalho;
    platform::ui::DBEdit* DBE_Nota_Saida;
    platform::ui::DBEdit* DBE_Especie;
    platform::ui::DBEdit* DBE_Serie;
    platform::ui::DBEdit* DBE_Data_Emissao;
    platform::ui::DBEdit* DBE_Data_Saida;
    platform::ui::DBEdit* DBE_Numero_Pedido;
    platform::ui::SpeedButton* b_pedido;
    platform::ui::DBEdit* DBE_Cliente;
    platform::ui::SpeedButton* b_cliente;
    platform::ui::DBEdit* DBE_Categoria;
    platform::ui::SpeedButton* b_categoria;
    platform::ui::Label* Label_Selo;
    platform::ui::Label* Label_Selo_Serie;
    platform::ui::DBEdit* DBE_Selo_Numero;
    platform::ui::DBEdit* DBE_Selo_Digito;
    platform::ui::DBEdit* DBE_Selo_Serie;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TS_Itens;
    platform::ui::TabSheet* TS_Transporte;
    platform::ui::TabSheet* TS_Valores;
    platform::ui::TabSheet* TS_Titulos;
    platform::ui::DBGrid* DBGrid_Itens;
    platform::ui::Panel* Panel_Itens;
    platform::ui::Button* b_adiciona_item;
    platform::ui::Button* b_modifica_item;
    platform::ui::Button* b_exclui_item;
    platform::ui::DBEdit* DBE_Transportadora;
    platform::ui::SpeedButton* b_transportadora;
    platform::ui::DBEdit* DBE_Frete;
    platform::ui::DBEdit* DBE_Aliquota_Frete;
    platform::ui::DBRadioGroup* DBRG_Tipo_Frete;
    platform::ui::DBGrid* DBGrid_Descontos;
    platform::ui::Panel* Panel_Descontos;
    platform::ui::Button* b_adiciona_desconto;
    platform::ui::Button* b_modifica_desconto;
    platform::ui::Button* b_exclui_desconto;
    platform::ui::Label* Label_Total_Desconto;
    platform::ui::DBGrid* DBGrid_Tributacao;
    platform::ui::Button* b_gerar;
    // Plain edits, not data-aware ones: what is typed for charge type, agent and payment condition
    // reaches no row by itself, so code has to read and check the text before titles are made from
    // it.
    platform::ui::Edit* Edit_Especie_Cobranca;
    platform::ui::SpeedButton* b_especie_cobranca;
    platform::ui::Label* Label_Especie_Cobranca;
    platform::ui::Edit* Edit_Agente;
    platform::ui::SpeedButton* b_agente;
    platform::ui::Label* Label_Agente;
    platform::ui::Edit* Edit_Condicao;
    platform::ui::SpeedButton* b_condicao;
    platform::ui::Label* Label_Condicao;
    platform::ui::Button* b_gerar_titulos;
    platform::ui::Button* b_adicionar_titulos;
    platform::ui::Button* b_modificar_titulos;
    platform::ui::DBGrid* DBGrid_Titulos;

    std::string numero_pedido;
    int plano_contas_unificado = 0;
    std::string Log_Talvo;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;

    void DesabilitaAlteracoes();
    void Atualiza_Totais();
    bool ClienteBloqueado();
    std::string ValorTituloGetText(platform::db::Field& Sender);
    // "FRIG" or "SOAP" company of the note.
    bool MetodoC() const { return metodoC; }
    // Gives the item dialog its way to the note record: from there it reads the company and the
    // order, and adds lot weights to the net weight.
    TF_Nota_Faturada& Notas() { return notas; }

    void DBE_Numero_PedidoExit(platform::ui::Component* Sender);
    void DBE_ClienteExit(platform::ui::Component* Sender);
    void DBE_TransportadoraExit(platform::ui::Component* Sender);
    void DBE_CategoriaExit(platform::ui::Component* Sender);
    void b_pedidoClick(platform::ui::Component* Sender);
    void b_clienteClick(platform::ui::Component* Sender);
    void b_categoriaClick(platform::ui::Component* Sender);
    void b_transportadoraClick(platform::ui::Component* Sender);
    void b_especie_cobrancaClick(platform::ui::Component* Sender);
    void b_agenteClick(platform::ui::Component* Sender);
    void b_condicaoClick(platform::ui::Component* Sender);
    void b_adiciona_itemClick(platform::ui::Component* Sender);
    void b_gerarClick(platform::ui::Component* Sender);
    void b_gerar_titulosClick(platform::ui::Component* Sender);
    void b_adicionar_titulosClick(platform::ui::Component* Sender);
    void b_modificar_titulosClick(platform::ui::Component* Sender);
    void ParametrosTituloExit();

    void Q_Item_SaidaAfterInsert(platform::db::Dataset& DataSet);
    void Q_Item_SaidaBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_SaidaAfterPost(platform::db::Dataset& DataSet);
    void Q_TitulosAfterOpen(platform::db::Dataset& DataSet);

private:
    // A reference is bound at construction and cannot be changed later, so this window stays with
    // one notes window, which has to outlive it.
    TF_Nota_Faturada& notas;
    // False until assigned, so code that runs earlier takes the path of the other branches.
    // MetodoC() returns this stored value and looks nothing up, unlike the item dialog's Frig(),
    // which asks for the branch at each call.
    bool metodoC = false;
    platform::db::Query& Nota();
    U_nota_faturada::RomaneioConsole Romaneio() const;
    std::string CalculoFaturamento() const;
    void GravaPrimeiro();
    void Audita(const std::string& Texto, const std::string& Acao);
    void RecalculaPesoB();
    void AbreDetalhes();
    void AbreTitulos();
    bool ConfereAgenteEspecie();
    void MostraTitulo(bool Novo);
    void CriaCabecalho();
    void CriaItens();
    void CriaTransporteValores();
    void CriaTitulos();
};

extern platform::ui::ComponentRef<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;
