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

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace U_Recebimento_Titulo {

inline constexpr const char* kTipoBaixaInvalida = "Tipo de baixa inválida !";
inline constexpr const char* kTiposPermitidos =
    "Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', 'Cancelamento', "
    "'Desconto Folha', 'Conversão' e 'A Vista'.";
inline constexpr const char* kEspecieCobranca =
    "O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): ";
inline constexpr const char* kSemParametros = "Atenção! É preciso configurar a tabela de parâmetros financeiros!";
inline constexpr const char* kMesmoCliente = "ATENÇÃO: Os titulos devem ser do mesmo cliente !";
inline constexpr const char* kCancelarBaixa = "Deseja Realmente Cancelar a Baixa ?";
inline constexpr const char* kDataInicialMaior = "Data Inicial não pode ser maior que Data Final !";

// The six criteria of the open-title search, in the order of the criterion box.
inline const std::vector<std::string> kCriterios = {"Chave",   "Número Título", "Cliente",
                                                    "Período", "Código Barras", "Representante"};

// The company's financial parameters the proposal reads: the four default accounts (visible codes,
// 0 for none; increment 1, increment 2, discount 1, discount 2) and the eight switches.
struct ParametrosFinanceiros {
    std::array<double, 4> Contas{};
    bool Acrescimo1_Multa = false, Acrescimo1_Mora = false, Acrescimo2_Multa = false, Acrescimo2_Mora = false;
    bool Desconto1_Desconto_Ate = false, Desconto1_Abatimento = false;
    bool Desconto2_Desconto_Ate = false, Desconto2_Abatimento = false;
};

// One open title as the list shows it at the base date.
struct TituloAberto {
    double ValorAtualizado = 0;
    double ValorAberto = 0;
    double DiasAtraso = 0;
    double ValorMulta = 0;
    double ValorMora = 0;
    std::optional<platform::text::DateTime> DataDesconto;
    double Desconto = 0;  // percentage of the gross
    double Abatimento = 0;
};

// The proposed settlement of one title; Contas as in the parameters (null codes in a full return).
struct Proposta {
    double Bruto = 0, Liquido = 0;
    double Acrescimo1 = 0, Acrescimo2 = 0, Desconto1 = 0, Desconto2 = 0;
    std::optional<std::array<double, 4>> Contas;
};

// Fine and interest only once overdue; the percentage discount only up to its date; a full
// return zeroes kinds D, F and N only.
Proposta PropoeLiquidacao(const TituloAberto& Titulo, const ParametrosFinanceiros& Parametros,
                          platform::text::DateTime DataBase, char Tipo, bool Integral);

// The letters this form settles and whether a letter takes several titles.
bool TipoValido(char Tipo);
bool TipoVariosTitulos(char Tipo);

// Where a work row comes from: the form's own settlement in progress (shape only, no rows), or
// one settled table of a title being corrected.
struct FonteTrabalho {
    const char* Tabela;        // aliased WORK_RECEBIMENTO
    const char* Juncoes;       // joins that give the columns the table lacks
    const char* Movimento;     // SEQUENCIAL_MOVIMENTO_BANCARIO
    const char* Cheque;        // SEQUENCIAL_CHEQUE_PRE
    const char* Observacao;    // OBSERVACAO
    const char* Chave;         // CHAVE_LIQUIDACAO, the key its update object writes by
    const char* Condicao;
    bool Calculado;            // open value and sums computed (a settled row) or typed columns only
};
const FonteTrabalho& FonteEmTrabalho();
// The settled tables of single-title settlements, bank receipts and cheque receipts.
const std::vector<FonteTrabalho>& FontesLiquidadas();
std::vector<std::string> SqlTrabalho(const FonteTrabalho& Fonte);
// The update objects of the bank movement and of an account correction (the four account keys).
void MontaGravacaoMovimento(platform::db::UpdateSQL& Upd);
void MontaCorrecaoContas(platform::db::UpdateSQL& Upd, const FonteTrabalho& Fonte);
// The title columns of a new work row.
void CopiaTitulo(platform::db::Dataset& Trabalho, const platform::text::Variant& Titulo);
// The work row's settlement columns into the parameters of an insert; an account without its
// amount, or without a key, is written as 0.
extern const std::vector<std::string> kColunasLiquidacao;
// Those columns joined by commas, each after the prefix (":" for their parameters).
std::string ColunasLiquidacao(const std::string& Prefixo);
void CopiaLiquidacao(const platform::db::Dataset& Trabalho, platform::db::Query& Destino);

// The operations of the cheque and conversion dialogs: a transaction opened unless one is; the
// two totals compared in the cents ",##0.00" shows; undone by rolling back, dropping the work rows and
// deleting what the dialog wrote (its cached rows), all or nothing.
void IniciaTransacao();
bool ValoresConferem(double Recebimentos, double Outros);
// The column's amounts over the rows, added in cents (null counts 0); the current row is kept.
double SomaValores(platform::db::Dataset& Linhas, const char* Coluna);
void DesfazOperacao(platform::db::Dataset& Trabalho, platform::db::Query& Gravados);

// A grid's pop-up menu whose items click their buttons when these are enabled.
struct ItemMenu {
    const char* Nome;
    const char* Legenda;
    platform::ui::ShortCut Atalho;
    platform::ui::Control* Botao;
};
platform::ui::PopupMenu* MenuDosBotoes(platform::ui::Component& Dono, const std::string& Nome,
                                       std::initializer_list<ItemMenu> Itens);

// What a settled line is, told by its keys.
enum class OrigemBaixa { Fatura, Movimento, Cheque, Conversao };
OrigemBaixa OrigemDaLinha(double Titulo, double Movimento, double Cheque);

}

// "Liquidação de Títulos": open titles settled by kind, and the settled ones cancelled.
class TF_Recebimento_Titulo : public TF_Single_Form {
public:
    explicit TF_Recebimento_Titulo(platform::ui::Component* AOwner, std::string AName = "F_Recebimento_Titulo");
    ~TF_Recebimento_Titulo() override;

    platform::db::Query& Q_Titulo_Aberto = Own<platform::db::Query>("Q_Titulo_Aberto", "Data_Base");
    platform::db::DataSource& DS_Titulo_Aberto = Own<platform::db::DataSource>("DS_Titulo_Aberto", &Q_Titulo_Aberto);
    // The work rows: while settling, the proposals of this settlement held in this form only
    // (never written); for an account correction, the settled row of one title.
    platform::db::Query& Q_Recebimento_Titulo = Own<platform::db::Query>("Q_Recebimento_Titulo", "Data_Base");
    platform::db::UpdateSQL& Upd_Recebimento_Titulo2 = Own<platform::db::UpdateSQL>("Upd_Recebimento_Titulo2");
    platform::db::UpdateSQL& Upd_Recebimento_Titulo3 = Own<platform::db::UpdateSQL>("Upd_Recebimento_Titulo3");
    platform::db::UpdateSQL& Upd_Recebimento_Titulo4 = Own<platform::db::UpdateSQL>("Upd_Recebimento_Titulo4");
    platform::db::DataSource& DS_Recebimento_Titulo =
        Own<platform::db::DataSource>("DS_Recebimento_Titulo", &Q_Recebimento_Titulo);
    platform::db::Query& Q_Movimento = Own<platform::db::Query>("Q_Movimento", "Data_Base");
    platform::db::UpdateSQL& Upd_Movimento = Own<platform::db::UpdateSQL>("Upd_Movimento");
    // The cheques of a settlement by pre-dated cheque: those of the settlement date above the mark
    // drawn when it starts, so none at first; the cheque dialogs bind to them.
    platform::db::Query& Q_Cheque_Pre = Own<platform::db::Query>("Q_Cheque_Pre", "Data_Base");
    platform::db::UpdateSQL& Upd_Cheque_Pre = Own<platform::db::UpdateSQL>("Upd_Cheque_Pre");
    platform::db::DataSource& DS_Cheque_Pre = Own<platform::db::DataSource>("DS_Cheque_Pre", &Q_Cheque_Pre);
    platform::db::Query& Q_Local = Own<platform::db::Query>("Q_Local", "Data_Base");
    platform::db::DataSource& DS_Local = Own<platform::db::DataSource>("DS_Local", &Q_Local);
    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    // The settled tab.
    platform::db::Query& Q_Tipo_Baixa = Own<platform::db::Query>("Q_Tipo_Baixa", "Data_Base");
    platform::db::DataSource& DS_Tipo_Baixa = Own<platform::db::DataSource>("DS_Tipo_Baixa", &Q_Tipo_Baixa);
    platform::db::Query& Q_Baixa = Own<platform::db::Query>("Q_Baixa", "Data_Base");
    platform::db::DataSource& DS_Baixa = Own<platform::db::DataSource>("DS_Baixa", &Q_Baixa);
    platform::db::Query& Q_Recebimento_Fatura = Own<platform::db::Query>("Q_Recebimento_Fatura", "Data_Base");
    platform::db::Query& Q_Recebimento = Own<platform::db::Query>("Q_Recebimento", "Data_Base");
    platform::db::Query& Q_Recebimento_Titulo_Cheque = Own<platform::db::Query>("Q_Recebimento_Titulo_Cheque", "Data_Base");
    platform::db::Query& Q_Recebimento_Conversao = Own<platform::db::Query>("Q_Recebimento_Conversao", "Data_Base");
    platform::db::DataSource& DS_Detalhe = Own<platform::db::DataSource>("DS_Detalhe");

    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheet1;
    platform::ui::TabSheet* TabSheet2;
    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::ui::DBLookupComboBox* DBLookupComboBox3;
    platform::ui::DateEdit* DataBase;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::Edit* Edit1;
    platform::ui::Edit* Edit4;
    platform::ui::Edit* Edit2;
    platform::ui::Button* b_cliente;
    platform::ui::Label* Label_Nome;
    platform::ui::Edit* Edit_Mes;
    platform::ui::Label* Label_Mes;
    platform::ui::DateEdit* DateEdit1;
    platform::ui::DateEdit* DateEdit2;
    platform::ui::Button* b_executa;
    platform::ui::Edit* Edit3;
    platform::ui::Button* b_tipobaixa;
    platform::ui::Label* Label_TipoBaixa;
    platform::ui::Button* b_baixar;
    platform::ui::Button* b_detalhes;
    platform::ui::DBGrid* DBGrid3;
    // Insert in the key or number edit; F9 on either tab.
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* InsereTitulos1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* ExecutaConsulta1;
    // Settled tab.
    platform::ui::DateEdit* DateEdit3;
    platform::ui::DateEdit* DateEdit4;
    platform::ui::DBLookupComboBox* DBLookupComboBox2;
    platform::ui::Button* SpeedButton1;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* b_cancelar;
    platform::ui::Button* B_Imprime;
    platform::ui::Label* Label_Quantidade;
    platform::ui::Label* Label_ValorTotal;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::Button* SpeedButton2;
    platform::ui::Button* b_modifica;

    std::string sql_anterior;
    std::string sql_anterior_titulo;
    std::string sql_anterior_cheque;
    std::string clausula_in_titulo;
    platform::text::DateTime v_data_base{};
    std::string v_tipo_baixa;
    double v_total_cheques_inserido = 0;
    int permite_cancelar = 0;
    bool devolucao = false;
    bool devolucao_integral = false;

    // The local company: the list's, or in return mode the current open title's.
    platform::text::Variant EmpresaLocal() const;
    // True while the work rows hold the proposals of a settlement (not a settled row).
    bool EmLiquidacao() const { return emLiquidacao_; }
    // The net of every work row.
    double TotalLiquido();

    void FormShow(platform::ui::Component* Sender) override;
    void Edit3Exit(platform::ui::Component* Sender);
    void b_tipobaixaClick(platform::ui::Component* Sender);
    void b_baixarClick(platform::ui::Component* Sender);
    void PageControl1Change(platform::ui::Component* Sender);
    void Q_Cheque_PreBeforeInsert(platform::db::Dataset& DataSet);
    void Q_Cheque_PreNewRecord(platform::db::Dataset& DataSet);
    void Q_Cheque_PreBeforePost(platform::db::Dataset& DataSet);

    // The open-title search.
    void Reativa_Sql();
    void ComboBox1Change(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    void Edit4Exit(platform::ui::Component* Sender);
    void InsereTitulos1Click(platform::ui::Component* Sender);
    void ExecutaConsulta1Click(platform::ui::Component* Sender);
    void Edit2Exit(platform::ui::Component* Sender);
    void b_clienteClick(platform::ui::Component* Sender);
    void b_executaClick(platform::ui::Component* Sender);
    void DataBaseEnter(platform::ui::Component* Sender);
    void DataBaseExit(platform::ui::Component* Sender);
    void DBLookupComboBox1CloseUp(platform::ui::Component* Sender);
    void b_detalhesClick(platform::ui::Component* Sender);

    // The settled tab.
    void SpeedButton1Click(platform::ui::Component* Sender);
    void Q_BaixaAfterOpen(platform::db::Dataset& DataSet);
    void Q_BaixaAfterScroll(platform::db::Dataset& DataSet);
    void b_cancelarClick(platform::ui::Component* Sender);
    void B_ImprimeClick(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);

private:
    void CriaPendentes();
    void CriaAtalhos();
    void CriaLiquidados();
    void PreparaConsultas();
    void PreparaConsultasLiquidados();
    void PreparaCheques();
    void AbreTitulos(const std::string& Condicao);
    void ParametrosTitulos();
    void MostraCriterio();
    void InsereTitulo(const std::string& Condicao, const platform::text::Variant& Valor, const char* Mensagem);
    bool VerificaEspecieCobranca();
    std::optional<U_Recebimento_Titulo::ParametrosFinanceiros> LeParametros();
    void AbreTrabalho();
    void PropoeTituloAtual(const U_Recebimento_Titulo::ParametrosFinanceiros& Parametros);
    void ResolveContas(platform::db::Dataset& Registro);
    void BaixaUmTitulo(const U_Recebimento_Titulo::ParametrosFinanceiros& Parametros);
    bool BaixaVariosTitulos(const U_Recebimento_Titulo::ParametrosFinanceiros& Parametros);
    void GravaRecebimentoFatura();
    void AbreBanco();
    void AbreCheque();
    void AbreConversao();
    U_Recebimento_Titulo::OrigemBaixa OrigemAtual();
    void FechaDetalhes();
    void FinalizaCancelamento(platform::db::Database& Banco);

    platform::ui::Control* CriterioAtual = nullptr;
    bool emLiquidacao_ = false;
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo> F_Recebimento_Titulo;

// Entry points: the settlement of one company's titles, standalone; and in return mode for the
// return in process (ContextoDevolucaoAtual), whose client's titles it lists. Both show modally.
void AbreRecebimentoTitulo(platform::ui::Component* Owner);
void AbreRecebimentoTituloDevolucao(platform::ui::Component* Owner);
