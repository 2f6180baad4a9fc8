#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <optional>
#include <string>

struct ContextoDevolucao;
class TF_Instrucao_Titulo_Detalhe;

namespace U_Instrucao_Titulo {

inline constexpr const char* kNenhum = "< Nenhum >";
inline constexpr const char* kInstrucaoInvalida = "Instrução cobrança inválida !";
inline constexpr const char* kSelecioneEspecie = "É necessário selecionar uma Espécie Cobrança!";
inline constexpr const char* kAtencao = ".:: Atenção ::.";
inline constexpr const char* kEmpresaLocal = "Empresa Local não cadastrada!";
inline constexpr const char* kInformeEspecie = "Informe a Epécie de Cobrança!";
inline constexpr const char* kEspecieNaoCadastrada = "Espécie de Cobrança não cadastrada!";
inline constexpr const char* kBancoNaoInformado = "Banco não informado na Epécie de Cobrança!";
inline constexpr const char* kInformeEmpresaLocal = "Informe a Empresa Local!";
inline constexpr const char* kContaNaoPertence =
    "Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!";
inline constexpr const char* kContaNaoInformada =
    "Conta Corrente não Informada!\rPreenchimento obrigatório para Instruções de alteração de Espécie de Cobrança.";
inline constexpr const char* kOperacaoConfirmada = "Operação confirmada !";

// The titles of an order (parameter SEQUENCIAL_PEDIDO) with the columns of the form's title selection,
// settled ones included: what a return shows in the form.
std::string SelecaoTitulosPedido();

// The message of a code the connected user may not use.
std::string MensagemPermissao(const std::string& Usuario, const std::string& Descricao);

// Two decimals, one cent more when the third decimal is 5 or more.
double Truncar(double Valor);
// The shortest decimal writing, without thousands separators.
std::string TextoDecimal(double Valor);

// The return parameter that presets the instruction for a kind with (or without) electronic
// sending; null for the operations that keep the wizard's preset.
const char* ColunaPreset(int Operacao, bool QuebraPeso, bool Integral, bool CobrancaEletronica);

// What the complement of a title added in return mode is computed from.
struct TotaisDevolucao {
    double TotalDesconto = 0, TotalDesconto2 = 0, TotalValorIcmsSt = 0, TotalGeral = 0, DescontoSobrepreco = 0;
};
struct ValoresTitulo {
    double Valor = 0, ValorAberto = 0, Abatimento = 0;
};
std::string ComplementoDevolucao(bool Sobrepreco, bool PedidoDistribuido, bool Integral, int Operacao,
                                 const TotaisDevolucao& Totais, const ValoresTitulo& Titulo);

}

// A current account read by its key; numbers 0 and texts empty when there is none.
class TContaCorrente {
public:
    double sequencialContaCorrente = 0, numeroConta = 0, codigoBanco = 0;
    std::string descricaoConta, nomeBanco, codigoAgencia, nomeAgencia;

    void carregaDados(double SequencialContaCorrente);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }
};

// "Instruções": bank-collection instructions given to open receivable titles in batches.
class TF_Instrucao_Titulo : public TF_Single_Form {
public:
    explicit TF_Instrucao_Titulo(platform::ui::Component* AOwner, std::string AName = "F_Instrucao_Titulo");
    ~TF_Instrucao_Titulo() override;

    platform::db::Query& Q_Titulo = Own<platform::db::Query>("Q_Titulo", "Data_Base");
    platform::db::DataSource& DS_Titulo = Own<platform::db::DataSource>("DS_Titulo", &Q_Titulo);
    platform::db::MemTable& Q_Instrucao = Own<platform::db::MemTable>("Q_Instrucao");
    platform::db::DataSource& DS_Instrucao = Own<platform::db::DataSource>("DS_Instrucao", &Q_Instrucao);
    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");

    platform::ui::Edit* Edit_Instrucao;
    platform::ui::Button* b_instrucao;
    platform::ui::Label* Lb_Instrucao;
    platform::ui::Edit* Edit_Especie;
    platform::ui::Button* b_especie;
    platform::ui::Label* Label_Especie;
    platform::ui::Panel* Panel_Conta;
    platform::ui::Edit* Edit_Conta;
    platform::ui::Button* b_conta;
    platform::ui::Label* Label_Conta;
    platform::ui::Label* Label_Banco;
    platform::ui::Label* Label_Agencia;
    platform::ui::Edit* Edit_Local;
    platform::ui::Button* b_local;
    platform::ui::Label* Label_Local;
    platform::ui::Panel* Panel_Mora;
    platform::ui::Label* Label_Mora;
    platform::ui::Label* Label_Multa;
    platform::ui::ComboBox* ComboBox_Empresa;
    platform::ui::CheckBox* CheckBox_Periodo;
    platform::ui::RadioButton* RadioButton_Vencimento;
    platform::ui::RadioButton* RadioButton_Emissao;
    platform::ui::DateEdit* DateEdit1;
    platform::ui::DateEdit* DateEdit2;
    platform::ui::CheckBox* CheckBox_Pastas;
    platform::ui::CheckBox* CheckBox_Especie;
    platform::ui::Edit* Edit_EspecieTitulo;
    platform::ui::Button* b_especie_titulo;
    platform::ui::Label* Label_EspecieTitulo;
    platform::ui::ComboBox* ComboBox_Campo;
    platform::ui::ComboBox* ComboBox_Operador;
    platform::ui::Edit* Edit_Filtro;
    platform::ui::RadioButton* RadioButton_Maiusculas;
    platform::ui::RadioButton* RadioButton_Minusculas;
    platform::ui::RadioButton* RadioButton_Identico;
    platform::ui::Button* b_pesquisar;
    platform::ui::Button* b_pesquisar_incluir;
    platform::ui::Button* b_selecionar_todos;
    platform::ui::DBGrid* DBGrid_Titulo;
    platform::ui::DBGrid* DBGrid_Instrucao;
    platform::ui::Button* b_adiciona;
    platform::ui::Button* b_remove;
    platform::ui::Button* b_confirmar;
    // Insert adds, Ctrl+Del removes, anywhere on the form.
    platform::ui::MenuItem* Adiciona1;
    platform::ui::MenuItem* Remove1;
    platform::ui::Label* Label_Total;

    bool devolucao = false;
    double valor_total = 0;
    TContaCorrente contaCorrenteSelecionada;
    std::string sql_anterior_titulo;
    std::string sql_apos_pesquisa;
    std::string sql_apos_pesquisa2;
    std::string filtro_pesquisar_incluir;
    TF_Instrucao_Titulo_Detalhe* F_Instrucao_Titulo_Detalhe = nullptr;
    // The company parameter: the highest code the instruction search offers, null for any.
    platform::text::Variant codigo_instrucao_cobranca;

    void FormShow(platform::ui::Component* Sender) override;
    void Edit_InstrucaoExit(platform::ui::Component* Sender);
    void b_instrucaoClick(platform::ui::Component* Sender);
    void Edit_EspecieExit(platform::ui::Component* Sender);
    void b_especieClick(platform::ui::Component* Sender);
    void Edit_LocalExit(platform::ui::Component* Sender);
    void b_localClick(platform::ui::Component* Sender);
    void Edit_ContaExit(platform::ui::Component* Sender);
    void b_contaClick(platform::ui::Component* Sender);
    void CheckBox_PeriodoClick(platform::ui::Component* Sender);
    void CheckBox_PastasClick(platform::ui::Component* Sender);
    void CheckBox_EspecieClick(platform::ui::Component* Sender);
    void b_pesquisarClick(platform::ui::Component* Sender);
    void b_pesquisar_incluirClick(platform::ui::Component* Sender);
    void DBGrid_TituloTitleClick(const platform::ui::Column& Coluna);
    void b_selecionar_todosClick(platform::ui::Component* Sender);
    void b_adicionaClick(platform::ui::Component* Sender);
    void b_removeClick(platform::ui::Component* Sender);
    void b_confirmarClick(platform::ui::Component* Sender);
    void FormCloseQuery(platform::ui::Component* Sender, bool& CanClose);

    // The type of complement of the code in the instruction field ('D', 'C', 'N', 'V'), blank for none.
    char TipoComplemento() const;
    // Two or more titles chosen in the title grid.
    bool VariosTitulos() const;
    // The deposit account step: accepted or refused; from the search button when Pesquisa.
    bool ContaDeposito(bool Pesquisa);
    void AtualizaMora();
    void AtualizaTitulos();

private:
    void CriaInstrucao();
    void CriaTitulos();
    void CriaLista();
    std::string SelecaoBase() const;
    void AbreTitulos();
    std::string CondicaoFiltro() const;
    void AbreSelecao(platform::db::Query& Consulta, const std::string& Selecao);
    void IniciaLinha();
    void ComplementoDaDevolucao();
    void PreencheLinha(const platform::text::Variant& Data, const platform::text::Variant& Complemento,
                       const platform::text::Variant& Observacao);
    void AdicionaVarios();
    void GravaLinhas();
    void AtualizaEspecieTitulo(double Titulo, double Especie);
    void LimpaAposConfirmar();
    void RemoveInstrucoesDevolucao(double Devolucao);
    void NaTransacao(const std::function<void()>& Gravacao);
    void MostraTotal();
    void PresetDevolucao();
    ContextoDevolucao& Contexto() const;
};

// Entry points, both modal: standalone; and in return mode over the titles of the returned order
// (the return in process, ContextoDevolucaoAtual), the instruction preset by the wizard. Pages
// other than the integral one also lock the period, the company list and "Selecionar Todos".
void AbreInstrucaoTitulo(platform::ui::Component* Owner);
void AbreInstrucaoTituloDevolucao(platform::ui::Component* Owner, double SequencialPedido, const std::string& SqlTitulos,
                                  const platform::text::Variant& CodigoInstrucao, const std::string& DescricaoInstrucao,
                                  bool PaginaIntegral);
