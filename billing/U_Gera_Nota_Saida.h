#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

class TF_Faturamento;

namespace U_Gera_Nota_Saida {

// Where a manual note's number comes from.
enum class Numeracao {
    Formulario,  // highest "NF" note of the company plus 200
    NFe,         // TALVO_MAT.GERAR_NUMERO_NFE
    Categoria,   // highest note of the category's species and series plus 1
};
// The block that draws the number under the table lock and inserts the note, committing;
// the number comes back in :NOTA_SAIDA.
std::vector<std::string> BlocoGeraNota(Numeracao Modo);
// The series of a form-printed note.
std::string SerieFormulario(double ControlaFormulario);
// The value preview: weight (or quantity for unit 'U') times the unit value, halves to even.
double ValorTotal(const std::string& TipoUnidade, double Quantidade, double Peso, double ValorUnitario);
// The unit of the item: 'P' for a product sold in "KG", else 'U'.
std::string TipoUnidade(const std::string& CodigoUnidadeMedida);

inline constexpr const char* kParametros = "É necessário digitar os parâmetros corretamente! ";
inline constexpr const char* kClienteBloqueado = "Não é possível realizar esta operação com um Cliente Bloqueado!";
inline constexpr const char* kSemSintegra = "Cliente sem consulta no Sintegra para este Pedido!";
inline constexpr const char* kNotaNaData = "Já existe Nota para o cliente nesta data! Deseja continuar?";
inline constexpr const char* kForaPedido = "Este produto não pertence a este pedido! ";
inline constexpr const char* kSaldo = "Quantidade maior que a existente no pedido!  O Saldo Atual o este produto é ";
inline constexpr const char* kSemGrupoIcms =
    "Não existe Item Grupo ICMS cadastrado para o produto e categoria informada ! ";
inline constexpr const char* kDesejaSair = "Deseja Sair?";
inline constexpr const char* kNotasInferior = "Quantidade de Notas inferior à Quantidade de Pedidos! ";

platform::ui::Form* Cria(platform::ui::Component* AOwner);

}

// "Gera Nota Fiscal": the orders of the console's current manifest split by hand into notes,
// product by product, with the weighed order lots as the items' weights.
class TF_Gera_Nota_Saida : public TF_Single_Form {
public:
    explicit TF_Gera_Nota_Saida(platform::ui::Component* AOwner, std::string AName = "F_Gera_Nota_Saida");
    ~TF_Gera_Nota_Saida() override;

    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido", &Q_Pedido);
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_Item_Saida = Own<platform::db::Query>("Q_Item_Saida", "Data_Base");
    platform::db::UpdateSQL& Upd_Item_Saida = Own<platform::db::UpdateSQL>("Upd_Item_Saida");
    platform::db::DataSource& DS_Item_Saida = Own<platform::db::DataSource>("DS_Item_Saida", &Q_Item_Saida);
    platform::db::Query& Q_Peso_Romaneio = Own<platform::db::Query>("Q_Peso_Romaneio", "Data_Base");
    platform::db::DataSource& DS_Peso_Romaneio = Own<platform::db::DataSource>("DS_Peso_Romaneio", &Q_Peso_Romaneio);
    platform::db::Query& Q_Totais = Own<platform::db::Query>("Q_Totais", "Data_Base");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_CategoriaPedido = Own<platform::db::Query>("Q_CategoriaPedido", "Data_Base");
    platform::db::Query& Q_GrupoIcms = Own<platform::db::Query>("Q_GrupoIcms", "Data_Base");
    platform::db::Query& Q_Item_Pedido_Lote = Own<platform::db::Query>("Q_Item_Pedido_Lote", "Data_Base");
    platform::db::Query& Q_ExisteComposicao = Own<platform::db::Query>("Q_ExisteComposicao", "Data_Base");
    platform::db::Query& Q_ExisteSimilar = Own<platform::db::Query>("Q_ExisteSimilar", "Data_Base");

    platform::ui::Label* Label_Numero;
    platform::ui::Label* lbl_numero;
    platform::ui::DateEdit* edt_emissao;
    platform::ui::DateEdit* edt_saida;
    platform::ui::Label* lbl_romaneio;
    platform::ui::Edit* Edit_Cliente;
    platform::ui::SpeedButton* b_cliente;
    platform::ui::Label* Label_Cliente;
    platform::ui::Edit* Edit_Categoria;
    platform::ui::SpeedButton* b_categoria;
    platform::ui::Label* Label_Categoria;
    platform::ui::CheckBox* cb_pauta;
    platform::ui::Button* b_executa;
    platform::ui::MenuItem* GerarNota1;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::SpeedButton* b_Detalhe;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::DBGrid* DBGrid_Item_Pedido;
    platform::ui::DBGrid* DBGrid_Item_Saida;
    platform::ui::DBText* DBText_TotalPecas;
    platform::ui::DBText* DBText_TotalQuilos;
    platform::ui::DBText* DBText_PesoDistribuido;

    double nota_saida = 0;
    double peso_liquido = 0;
    double peso_bruto = 0;
    double item_saida = 0;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    // The order lots chosen for the item row being saved, with their weight and packaging.
    std::vector<double> lotes;
    double lotes_peso = 0;
    double lotes_embalagem = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void b_executaClick(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void b_DetalheClick(platform::ui::Component* Sender);
    void b_clienteClick(platform::ui::Component* Sender);
    void b_categoriaClick(platform::ui::Component* Sender);
    void Edit_ClienteExit(platform::ui::Component* Sender);
    void Edit_CategoriaExit(platform::ui::Component* Sender);
    void Q_Item_SaidaNewRecord(platform::db::Dataset& DataSet);
    void Q_Item_SaidaBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_SaidaAfterPost(platform::db::Dataset& DataSet);

    void AtivaQuery();
    void Atualiza_Totais();
    void Atualiza_Pesos();
    // The commit hook of the product dialog: a saved item takes its lots, a deleted one frees them.
    void MarcaLotes(bool Exclusao);

    TF_Faturamento& Console() const;
    double Romaneio() const;
    double EmpresaRomaneio() const;
    bool Distribuir() const;
    // The SQL of the pending list and of the product dialog's query for the manifest's kind.
    std::vector<std::string> SQL_ItemPedido() const;

private:
    void ConstroiConsultas();
    void ConstroiControles();
    void Tributacao();
    void ExecutaBloco(const std::vector<std::string>& Linhas, const std::string& Parametro, const platform::text::Variant& Valor);
    void ValidaGeracao();
    void InsereNota();
    void EscolheLotes(double Quantidade);
    void AdicionaLotes(const std::vector<std::string>& SQL, const std::function<void(platform::db::Query&)>& Parametros);
    void DataFaturamento();
    double liberado_peso_ = 0;
    double liberado_embalagem_ = 0;
};

extern platform::ui::ComponentRef<TF_Gera_Nota_Saida> F_Gera_Nota_Saida;
