#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Titulo_Receber_Novo;
class TF_Acompanhamento_Titulo_Receber;
class TAbaSerasaPefin;

namespace U_Titulo_Receber_Novo_Detalhe {

// The title's settlement history, parameter sequencial the title key.
extern const std::vector<std::string> kSqlBaixa;
// The title's conversions, their origin items (key 50) and one conversion's destination items.
extern const std::vector<std::string> kSqlConversao;
extern const std::vector<std::string> kSqlOrigem;
extern const std::vector<std::string> kSqlDestino;
// The summary's receipt currencies, their symbols and the settled amounts per currency.
extern const std::vector<std::string> kSqlConfigTalvo;
extern const std::vector<std::string> kSqlCifrasResumo;
extern const std::vector<std::string> kSqlResumo;
// The title's negotiation batch (parameters SEQUENCIAL_TITULO_RECEBER and SEQUENCIAL, the batch key), its
// agent commissions and cancelled settlements (CHAVE) and the titles its commission went to
// (p_sequencial_titulo_origem).
extern const std::vector<std::string> kSqlBordero;
extern const std::vector<std::string> kSqlComissao;
extern const std::vector<std::string> kSqlComissaoTransferida;
extern const std::vector<std::string> kSqlHistCancelamentoBaixa;

// Which display-only radio button of "Negociação" a batch sets: none for an associated company's batch.
enum class TipoBordero { Nenhum, Banco, Factoring };
TipoBordero Negociador(const platform::text::Variant& Coligada, const platform::text::Variant& Banco,
                       const platform::text::Variant& Factoring);

// The symbols the summary's labels are made of; existe is false without a configuration row.
struct CifrasResumo {
    bool existe = false;
    std::string estrangeira1;
    std::string estrangeira2;
    std::string internacional1;
    std::string internacional2;
    double conta_moeda_internacional = 0;
};
// Which foreign "Liquidado" rows show and the symbols their labels get; layout 'A' to 'E'.
struct LayoutResumo {
    char layout;
    bool mostra_estrangeira1;
    bool mostra_estrangeira2;
    std::string cifra1;
    std::string cifra2;
};
LayoutResumo EscolheLayoutResumo(const CifrasResumo& Cifras);

inline constexpr const char* kContaInvalida = "Conta corrente inválida ou não pertence ao banco informado!";
inline constexpr const char* kContaInativa = "Número da conta inválido! Verifique!";
inline constexpr const char* kContaOutraEmpresa = "A Conta Corrente informada pertence a outra empresa. Por favor verifique!";
inline constexpr const char* kValorObrigatorio = "Valor deve ser digitado !";
inline constexpr const char* kSemDireitoAlterar = "Usuário sem permissão para alterar registros!";
inline constexpr const char* kSomenteAutor =
    "Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!";
inline constexpr const char* kExclusaoNegada = "Não foi possível excluir o comentário. Por favor, verifique os parametros "
                                               "de \"Crédito e Cobrança\" nos Parâmetros de Vendas!";

inline constexpr const char* kInformeInstrucao =
    "É necessário informar uma instrução de cobrança! Por Favor verifique! .";
inline constexpr const char* kInstrucaoEspecie =
    "ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir do programa "
    "específico para inclusão de instruções -> \"Cadastro de Instruções\"";
inline constexpr const char* kInstrucaoDevolucao =
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) "
    "para efetuar a manutenção da instrução.";
inline constexpr const char* kInformeComplemento =
    "É necessário preencher o complemento para esta instrução! Por Favor verifique! .";
inline constexpr const char* kOrdemExclusaoInstrucao =
    "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
    "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.";
inline constexpr const char* kSemPermissaoExcluirInstrucao = "Usuário não possui permissão para excluir a Instrução !";

// The refusal of a deletion to a user who may not use the instruction's code.
std::string MensagemPermissaoExclusao(const std::string& Usuario);

// Who may delete a comment: its author under the own-comment switch, a listed collection user
// under the others' switch.
bool PodeExcluirComentario(bool PermiteUsuario, bool PermiteOutros, bool Autor, bool UsuarioCobranca);

// The daily interest and the fine a collection species' percentages give on a value:
// "METODO_C" keeps the interest as a percentage and turns the fine into an amount.
struct MoraMulta {
    double mora_diaria;
    double multa;
};
MoraMulta CalculaMoraMulta(double Valor, double Mora, double Multa, const std::string& CalculoMora,
                           const std::string& CalculoMulta);

// Left, top, width and height of a control at once.
void Posiciona(platform::ui::Control* c, int l, int t, int w, int h);

// A stored slip's file name as a plain name of the temporary folder: a path or ".." is refused.
std::string NomeArquivoBoleto(const std::string& NomeArquivo);

}

// "Detalhes do Título a Receber": the list's current title.
class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
public:
    TF_Titulo_Receber_Novo_Detalhe(platform::ui::Component* AOwner, TF_Titulo_Receber_Novo& ALista,
                                   std::string AName = "F_Titulo_Receber_Novo_Detalhe");
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TS_Documento;
    platform::ui::DBEdit* DBE_Empresa_Local;
    platform::ui::DBEdit* DBE_Empresa;
    platform::ui::DBEdit* DBE_Numero_Titulo;
    platform::ui::DBEdit* DBE_Cliente;
    platform::ui::DBText* DBT_Cliente;
    platform::ui::Label* Label_CNPJ_Cliente;
    platform::ui::DBEdit* DBE_Empenho;
    platform::ui::Label* Label_Empenho;
    platform::ui::DBEdit* DBE_Data_Emissao;
    platform::ui::Label* Label_Emissao;
    platform::ui::DBEdit* DBE_Data_Vencimento_Original;
    platform::ui::DBEdit* DBE_Data_Vencimento;
    platform::ui::DBEdit* DBE_Valor;
    platform::ui::DBEdit* DBE_Multa;
    platform::ui::DBEdit* DBE_Mora_Diaria;
    platform::ui::DBEdit* DBE_Desconto;
    platform::ui::DBEdit* DBE_Representante;
    platform::ui::DBEdit* DBE_Especie_Cobranca;
    platform::ui::DBEdit* DBE_Banco;
    platform::ui::DBEdit* DBE_Conta;
    platform::ui::Label* Label_Conta;
    platform::ui::Label* Label_Numero_Conta;
    platform::ui::DBEdit* DBE_Especie;
    platform::ui::DBEdit* DBE_Emitente;
    platform::ui::DBEdit* DBE_Objeto_Custo;
    platform::ui::Label* Label_Objeto_Custo;
    platform::ui::DBText* DBT_Objeto_Custo;
    platform::ui::DBEdit* DBE_Indice;
    platform::ui::DBEdit* DBE_Despesas;
    platform::ui::DBEdit* DBE_Data_Desconto;
    platform::ui::DBEdit* DBE_Valor_Fechamento_Cambio;
    platform::ui::DBEdit* DBE_Cotacao_Dia;
    platform::ui::Label* Label_Cotacao_Dia;
    platform::ui::DBEdit* DBE_Numero_Titulo_Banco;
    platform::ui::DBEdit* DBE_Abatimento;
    platform::ui::DBEdit* DBE_Valor_Atualizado;
    platform::ui::DBText* DBTextMoeda1;
    platform::ui::DBText* DBTextMoeda2;
    platform::ui::DBEdit* DBE_Cotacao_Emissao;
    platform::ui::DBEdit* DBE_Data_Fechamento_Cambio;
    platform::ui::DBEdit* DBE_Data_Lucro_Perda;
    platform::ui::DBLookupComboBox* DBLookupComboBox3;
    platform::ui::DBEdit* DBE_Valor_Lucro_Perda;
    platform::ui::DBEdit* DBE_Nota_Saida;
    platform::ui::DBEdit* DBE_Especie_Nota;
    platform::ui::DBEdit* DBE_Serie_Nota;
    platform::ui::SpeedButton* b_Local;
    platform::ui::SpeedButton* b_empresa;
    platform::ui::SpeedButton* B_Especie;
    platform::ui::SpeedButton* b_cliente;
    platform::ui::SpeedButton* b_emitente;
    platform::ui::SpeedButton* b_representante;
    platform::ui::SpeedButton* b_empenho;
    platform::ui::SpeedButton* b_objeto_custo;
    platform::ui::SpeedButton* b_Especie_Cobranca;
    platform::ui::SpeedButton* b_banco;
    platform::ui::SpeedButton* b_conta_corrente;
    platform::ui::SpeedButton* b_indice;
    // The correspondent bank and account the title was moved from, each with its name.
    platform::ui::Panel* Panel8;
    platform::ui::DBEdit* DBE_Banco_Correspondente;
    platform::ui::DBText* DBT_Banco_Correspondente;
    platform::ui::DBEdit* DBE_Conta_Correspondente;
    platform::ui::DBText* DBT_Conta_Correspondente;
    platform::ui::DBEdit* DBE_Nosso_Numero_Correspondente;
    platform::ui::DBEdit* DBE_Data_Baixa_Perda;
    // The return purchase invoice of the title's outgoing invoice: number, species and series.
    platform::ui::Panel* Panel_Nota_Entrada;
    platform::ui::DBEdit* DBE_Nota_Entrada;
    platform::ui::DBEdit* DBE_Especie_Entrada;
    platform::ui::DBEdit* DBE_Serie_Entrada;
    // The originating document of a billing title.
    platform::ui::Label* Label_Documento_Origem;
    platform::ui::DBText* DBT_Documento_Origem;
    platform::ui::DBMemo* DBM_Observacao;
    platform::ui::DBEdit* edtCedente;
    platform::ui::SpeedButton* btnCedente;
    platform::ui::DBText* DBT_Cedente;
    platform::ui::DBRadioGroup* RG_Origem;
    platform::ui::SpeedButton* b_parcela;
    platform::ui::SpeedButton* B_EnviarAprovacao;
    platform::ui::Panel* Panel_Situacao;
    platform::ui::DBText* DBT_Situacao_Aprovacao;
    platform::ui::GroupBox* GB_Usuarios;
    platform::ui::Label* Label_Aprovacao;
    platform::ui::TabSheet* TS_Instrucoes;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::SpeedButton* b_add_instrucao;
    platform::ui::SpeedButton* b_mod_Instrucao;
    platform::ui::SpeedButton* b_del_instrucao;
    platform::ui::PopupMenu* PopupMenu_Instrucao;
    platform::ui::MenuItem* Adiciona2;
    platform::ui::MenuItem* Exclui2;
    platform::ui::TabSheet* TS_Boleto;
    platform::ui::DBGrid* DBGrid_Boleto;
    platform::ui::Panel* Panel_Boleto;
    platform::ui::SpeedButton* btnVisualizaBoleto;
    platform::ui::SpeedButton* btnEnviaBoleto;
    platform::ui::SpeedButton* btnNovoBoleto;
    platform::ui::SpeedButton* btnComplementar;
    platform::ui::SpeedButton* btnSubstituirBoleto;
    platform::ui::TabSheet* TS_Negociacao;
    platform::ui::RadioButton* rb_Banco;
    platform::ui::RadioButton* rb_Factoring;
    platform::ui::CheckBox* cb_RetornadoCarteira;
    platform::ui::TabSheet* TS_Historico;
    // The settlement summary under the history: national, quotation and foreign columns.
    platform::ui::Panel* pResumo;
    platform::ui::Panel* pMoedaNacional;
    platform::ui::Panel* pCotacao;
    platform::ui::Panel* pMoedaEstrangeira;
    platform::ui::Label* lblMoedaNacional;
    platform::ui::Label* lblMoedaEstrangeira;
    platform::ui::Label* LbNacional;
    platform::ui::Label* LbEstrangeira1;
    platform::ui::Label* LbEstrangeira2;
    platform::ui::Label* LbEmAberto;
    // Per foreign row its national and foreign values; the "Em Aberto" row's three values.
    std::vector<platform::ui::Control*> ResumoEstrangeira1;
    std::vector<platform::ui::Control*> ResumoEstrangeira2;
    std::vector<platform::ui::Control*> ResumoEmAberto;
    platform::ui::TabSheet* TS_Conversao;
    platform::ui::TabSheet* TS_Serasa;
    platform::ui::TabSheet* TS_Lucros_Perdas;
    platform::ui::TabSheet* TS_Comissao;
    platform::ui::DBGrid* DBGrid_Comissao;
    // Collapsed at every tab change; fills the tab when the commission went to other titles.
    platform::ui::GroupBox* GB_ComissaoTransferida;
    platform::ui::Memo* Memo_ComissaoTransferida;
    platform::ui::TabSheet* TS_Hist_Cancelamento;
    platform::ui::DBGrid* DBGrid_HistCancelamentoBaixa;
    platform::ui::TabSheet* TS_Comentarios;
    platform::ui::DBGrid* DBGrid4;
    platform::ui::DBGrid* DBGrid_Baixa;
    platform::ui::DBGrid* DBGrid_Origem;
    platform::ui::DBGrid* DBGrid_Destino;
    platform::ui::SpeedButton* b_add_adiciona;
    platform::ui::SpeedButton* b_Mod_Comentario;
    platform::ui::SpeedButton* b_exclui_comentario;
    platform::ui::TabSheet* TS_Observacoes;
    platform::ui::DBGrid* DBGrid3;
    platform::ui::SpeedButton* b_add_pagar;
    platform::ui::SpeedButton* b_modifica_pagar;
    platform::ui::SpeedButton* b_exclui_pagar;

    bool PesquisarConta = false;
    double OldCodBanco = 0;
    double NewCodBanco = 0;
    double old_banco = 0;
    double new_banco = 0;
    double old_conta = 0;
    double new_conta = 0;
    double mora = 0;
    double multa = 0;
    int gerou_parcela = 0;
    // An instruction left the title with no updated value: the list searches again at closing.
    int gerou_abatimento_integral = 0;
    // The slip dialog was shown in the current batch.
    bool vMostrouTelaImpressaoBoleto = false;
    // The generation form's homologation flag of the last slip.
    bool vErroHomologacao = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    // The stored slips of the current title.
    platform::db::Query& qryTituloReceberBoleto = Own<platform::db::Query>("qryTituloReceberBoleto", "Data_Base");
    platform::db::DataSource& DS_TituloReceberBoleto =
        Own<platform::db::DataSource>("DS_TituloReceberBoleto", &qryTituloReceberBoleto);
    // The title's collection instructions, written by the instruction dialog's own transaction.
    platform::db::Query& Q_Instrucao = Own<platform::db::Query>("Q_Instrucao", "Data_Base");
    platform::db::UpdateSQL& Upd_Instrucao = Own<platform::db::UpdateSQL>("Upd_Instrucao");
    platform::db::DataSource& DSQ_Instrucao_Titulo =
        Own<platform::db::DataSource>("DSQ_Instrucao_Titulo", &Q_Instrucao);
    // Value-changing instructions given after the title's first slip.
    platform::db::Query& Q_InstrucaoValor = Own<platform::db::Query>("Q_InstrucaoValor", "Data_Base");
    // The title is a destination of a substitute or complementary slip's conversion.
    platform::db::Query& Q_VerficaConversao = Own<platform::db::Query>("Q_VerficaConversao", "Data_Base");
    platform::db::Query& Q_RetiradaBanco = Own<platform::db::Query>("Q_RetiradaBanco", "Data_Base");
    // The registration service's identifier of the current instruction's title.
    platform::db::Query& Q_SolicitaPlugBoleto = Own<platform::db::Query>("Q_SolicitaPlugBoleto", "Data_Base");
    // The document the title was billed from.
    platform::db::Query& Q_Documento = Own<platform::db::Query>("Q_Documento", "Data_Base");
    platform::db::DataSource& DS_Documento = Own<platform::db::DataSource>("DS_Documento", &Q_Documento);
    // The day's rate figures of a new title.
    platform::db::Query& Q_Cotacao = Own<platform::db::Query>("Q_Cotacao", "Data_Base");
    // The indexes the profit-or-loss index is chosen from.
    platform::db::Query& Q_Indice_Lucro_Perda = Own<platform::db::Query>("Q_Indice_Lucro_Perda", "Data_Base");
    platform::db::DataSource& Ds_Indice_Lucro_Perda =
        Own<platform::db::DataSource>("Ds_Indice_Lucro_Perda", &Q_Indice_Lucro_Perda);
    platform::db::Query& Q_ParametrosVenda = Own<platform::db::Query>("Q_ParametrosVenda", "Data_Base");
    platform::db::Query& Q_Parametro = Own<platform::db::Query>("Q_Parametro", "Data_Base");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");
    // The title's follow-up comments, whole.
    platform::db::Query& Q_Comentario = Own<platform::db::Query>("Q_Comentario", "Data_Base");
    platform::db::UpdateSQL& Upd_Comentario = Own<platform::db::UpdateSQL>("Upd_Comentario");
    platform::db::Query& Q_Baixa = Own<platform::db::Query>("Q_Baixa", "Data_Base");
    platform::db::DataSource& DS_Baixa = Own<platform::db::DataSource>("DS_Baixa", &Q_Baixa);
    platform::db::Query& Q_ConfigTalvo = Own<platform::db::Query>("Q_ConfigTalvo", "Data_Base");
    platform::db::Query& Q_Resumo = Own<platform::db::Query>("Q_Resumo", "Data_Base");
    platform::db::DataSource& DS_Resumo = Own<platform::db::DataSource>("DS_Resumo", &Q_Resumo);
    platform::db::Query& Q_CifrasResumo = Own<platform::db::Query>("Q_CifrasResumo", "Data_Base");
    platform::db::Query& Q_Conversao = Own<platform::db::Query>("Q_Conversao", "Data_Base");
    platform::db::Query& Q_Origem = Own<platform::db::Query>("Q_Origem", "Data_Base");
    platform::db::DataSource& DS_Origem = Own<platform::db::DataSource>("DS_Origem", &Q_Origem);
    platform::db::Query& Q_Destino = Own<platform::db::Query>("Q_Destino", "Data_Base");
    platform::db::DataSource& DS_Destino = Own<platform::db::DataSource>("DS_Destino", &Q_Destino);
    platform::db::Query& Q_Bordero = Own<platform::db::Query>("Q_Bordero", "Data_Base");
    platform::db::DataSource& DS_Bordero = Own<platform::db::DataSource>("DS_Bordero", &Q_Bordero);
    // Detail queries of the list's current row.
    platform::db::Query& Q_Comissao = Own<platform::db::Query>("Q_Comissao", "Data_Base");
    platform::db::DataSource& DS_Comissao = Own<platform::db::DataSource>("DS_Comissao", &Q_Comissao);
    platform::db::Query& Q_HistCancelamentoBaixa = Own<platform::db::Query>("Q_HistCancelamentoBaixa", "Data_Base");
    platform::db::DataSource& DS_HistCancelamentoBaixa =
        Own<platform::db::DataSource>("DS_HistCancelamentoBaixa", &Q_HistCancelamentoBaixa);
    platform::db::Query& Q_Comissao_Transferida = Own<platform::db::Query>("Q_Comissao_Transferida", "Data_Base");
    platform::db::DataSource& Ds_Comentario = Own<platform::db::DataSource>("Ds_Comentario", &Q_Comentario);
    // The "Serasa/PEFIN" tab's queries and button.
    TAbaSerasaPefin* AbaSerasa = nullptr;
    // The collection follow-up dialog, created anew at every opening.
    platform::ui::ComponentRef<TF_Acompanhamento_Titulo_Receber> F_Acompanhamento;
    platform::db::Query& QParametroVenda = Own<platform::db::Query>("QParametroVenda", "Data_Base");
    // The title's observation rows (day, invoice, series, value), saved with the title.
    platform::db::Query& Q_Observacao = Own<platform::db::Query>("Q_Observacao", "Data_Base");
    platform::db::UpdateSQL& Upd_Observacao = Own<platform::db::UpdateSQL>("Upd_Observacao");
    platform::db::DataSource& Ds_Observacao = Own<platform::db::DataSource>("Ds_Observacao", &Q_Observacao);
    // The ledger account of the commitment into Q_ContaContabil; it sets the cost-object field.
    void verifica_conta_contabil(double codigo_empenho);
    // The account check of the list's post: the typed account must belong to the bank.
    void ValidaContaCorrente();
    // The collection species' interest and fine on the title's value.
    void AplicaMoraMulta();

    // The header as for a new title (True) or locked as for an integrated one (False).
    void HabilitaCamposTitulo(bool Abre);
    // The title has an instruction that changes the field of this letter ("T" discount, "L" local company).
    bool PossuiInstrucaoCampo(const std::string& Letra);
    void HabilitaDesconto(bool Habilita);
    void HabilitaEmpresaLocal(bool Habilita);
    // The two locks the title's instructions impose.
    void BloqueioDesconto();
    void BloqueioEmpresaLocal();
    void BloqueiosInstrucao();
    void AjustaDataDesconto();
    void DBEdit7Enter(platform::ui::Component* Sender);
    void DBEdit7Exit(platform::ui::Component* Sender);
    void FocaPrimeiroCampo();
    // The field access rules of the opening, in their order: those before the summary's currency rows,
    // the advance reimbursement's customer lock, and those after the bank and account are kept.
    void RegrasAbertura();
    void RegraAdiantamento();
    void RegrasFinaisAbertura();
    // Re-reads the title into the list row without writing it: the commit hook of the instruction saves.
    void RecarregaTituloReceber(bool Exclusao);
    void AtualizaTituloReceber();

    // Header exits: the name beside the code and the checks the code must pass.
    void DBEdit11Exit(platform::ui::Component* Sender);
    void DBEdit30Exit(platform::ui::Component* Sender);
    void DBEdit12Exit(platform::ui::Component* Sender);
    void DBEdit14Exit(platform::ui::Component* Sender);
    void DBEdit16Exit(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);
    void DBEdit15Exit(platform::ui::Component* Sender);

    // Bank and account.
    void DBEdit27Enter(platform::ui::Component* Sender);
    void DBEdit27Exit(platform::ui::Component* Sender);
    void DBEdit17Change(platform::ui::Component* Sender);
    void DBEdit17Exit(platform::ui::Component* Sender);
    void b_bancoClick(platform::ui::Component* Sender);
    void b_conta_correnteClick(platform::ui::Component* Sender);
    platform::text::Variant pesquisaContaCorrente(int ColunaRetorno);
    void LimpaContaCorrente();
    bool BuscarDadosConta(const platform::text::Variant& SequencialContaCorrente);
    // Values, currency and profit or loss.
    double CotacaoIndice(const platform::text::Variant& Indice);
    std::string CifraIndice(const platform::text::Variant& Indice);
    void DBEdit4Exit(platform::ui::Component* Sender);
    bool MostraMoeda();
    void DBEdit13Exit(platform::ui::Component* Sender);
    void DBE_Data_Vencimento_OriginalExit(platform::ui::Component* Sender);
    void DBLookupComboBox3Exit(platform::ui::Component* Sender);

    // Collection instructions tab.
    void b_add_instrucaoClick(platform::ui::Component* Sender);
    void b_mod_InstrucaoClick(platform::ui::Component* Sender);
    void b_del_instrucaoClick(platform::ui::Component* Sender);
    void Adiciona2Click(platform::ui::Component* Sender);
    void Exclui2Click(platform::ui::Component* Sender);
    void Q_InstrucaoAfterInsert(platform::db::Dataset& DataSet);
    void Q_InstrucaoBeforePost(platform::db::Dataset& DataSet);
    void Q_InstrucaoAfterPost(platform::db::Dataset& DataSet);
    void Q_InstrucaoBeforeDelete(platform::db::Dataset& DataSet);
    void Q_InstrucaoAfterScroll(platform::db::Dataset& DataSet);
    void DBGrid2DblCick(platform::ui::Component* Sender);

    // Approval request.
    void ExibeAprovacao();
    void PintaSituacaoAprovacao();
    void B_EnviarAprovacaoClick(platform::ui::Component* Sender);

    // The emission date is typed only where the list allows it (new manual titles inside the window).
    void HabilitaDataEmissao();
    // The collection company's name beside its code.
    void MostraEmpresaLocal();

    void FormShow(platform::ui::Component* Sender) override;
    // The incoming-invoice row shows only for a title with a return purchase invoice.
    void FormActivate(platform::ui::Component* Sender) override;
    // "Documento Origem" shows while the origin is "Faturamento".
    void MostraDocumentoOrigem();
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void RG_OrigemClick(platform::ui::Component* Sender);
    // The origin code of an item, empty for none.
    std::string OrigemItem(int Item) const;
    // Only a new title that is not a billing one may choose its origin, between "Diversos" and "Previsões".
    void HabilitaItensOrigem();
    void DBEdit2Exit(platform::ui::Component* Sender);
    void edtCedenteExit(platform::ui::Component* Sender);
    void btnCedenteClick(platform::ui::Component* Sender);
    void DBEdit8Exit(platform::ui::Component* Sender);
    void b_parcelaClick(platform::ui::Component* Sender);
    void B_NovoClick(platform::ui::Component* Sender) override;
    void PageControl1Change(platform::ui::Component* Sender);
    void b_add_adicionaClick(platform::ui::Component* Sender);
    void b_Mod_ComentarioClick(platform::ui::Component* Sender);
    void DBGrid4DblClick(platform::ui::Component* Sender);
    void DBGrid3TitleClick(platform::ui::DBGrid& Grid, platform::ui::Column& Coluna);
    void Q_ComentarioAfterInsert(platform::db::Dataset& DataSet);
    void Q_ObservacaoAfterInsert(platform::db::Dataset& DataSet);
    void Q_ObservacaoAfterPost(platform::db::Dataset& DataSet);
    void Q_ObservacaoAfterOpen(platform::db::Dataset& DataSet);
    void Q_CotacaoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_CotacaoAfterOpen(platform::db::Dataset& DataSet);
    void Q_ComissaoAfterOpen(platform::db::Dataset& DataSet);
    void Q_Comissao_TransferidaBeforeOpen(platform::db::Dataset& DataSet);
    void Q_HistCancelamentoBaixaAfterOpen(platform::db::Dataset& DataSet);
    void Q_ResumoAfterOpen(platform::db::Dataset& DataSet);
    void Q_InstrucaoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_SolicitaPlugBoletoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_InstrucaoAfterOpen(platform::db::Dataset& DataSet);
    void Q_OrigemAfterOpen(platform::db::Dataset& DataSet);
    void Q_DestinoAfterOpen(platform::db::Dataset& DataSet);
    void DBGrid1TitleClick(platform::ui::DBGrid& Grid, platform::ui::Column& Coluna);
    void b_exclui_comentarioClick(platform::ui::Component* Sender);
    void b_add_pagarClick(platform::ui::Component* Sender);
    void b_modifica_pagarClick(platform::ui::Component* Sender);
    void b_exclui_pagarClick(platform::ui::Component* Sender);
    // The focused edit's exit checks and the observation rows go first, then the base's save and close.
    void B_GravaClick(platform::ui::Component* Sender) override;
    void btnVisualizaBoletoClick(platform::ui::Component* Sender);
    void qryTituloReceberBoletoBeforeOpen(platform::db::Dataset& DataSet);
    void qryTituloReceberBoletoAfterOpen(platform::db::Dataset& DataSet);
    // The newest slip attached to a notification to the customer.
    void btnEnviaClick(platform::ui::Component* Sender);
    void btnNovoBoletoClick(platform::ui::Component* Sender);
    void btnComplementarClick(platform::ui::Component* Sender);
    void btnSubstituirBoletoClick(platform::ui::Component* Sender);
    // Refuses a slip operation while the title's outgoing invoice is not authorised.
    void VerificaSituacaoNota(double p_sequencial_titulo_receber);
    // A slip authorised by the collection service can only be seen and sent.
    void BloqueiaBoletoAutorizado();
    // The slip buttons of a title of a collection species without outgoing invoice under "METODO_A", else of
    // a bank collection species or a billed title.
    void HabilitaBotoesBoleto();

private:
    platform::db::Query& Titulo();
    // The account check's steps: a title without account number, a typed account, a refusal.
    void LimpaContaSemNumero();
    void ConfereContaCorrente();
    void RecusaConta(const char* Mensagem);
    void MostraCliente();
    // A party whose entity is inactive is refused: "Cliente", "Cedente".
    void VerificaEntidade(const std::string& Papel, const char* Coluna, platform::ui::Control* Foco);
    void CriaPesquisas();
    void CriaAprovacao();
    void CriaLucrosPerdas();
    void CriaAbaBoleto();
    void AbreBoletos();
    void CriaHistorico();
    void AbreBaixa();
    void CriaResumo();
    void AbreResumo();
    // The summary's currency rows and their labels for the title on show.
    void MostraResumo();
    // The summary's captions as the form designs them.
    void RestauraRotulosResumo();
    // A settled title with amounts received shows no quotation of the day; on a row the clerk has
    // not changed the value is taken as read, so looking at the title changes nothing.
    void ZeraCotacaoLiquidado();
    // A column of the title company's parameters read at the opening, Null when there are none.
    platform::text::Variant ParametroTitulo(const char* Coluna);
    void PoeLayoutResumo(const U_Titulo_Receber_Novo_Detalhe::LayoutResumo& Layout);
    U_Titulo_Receber_Novo_Detalhe::CifrasResumo LeCifrasResumo();
    void ExibePainelMoeda(bool Estrangeira);
    void CriaConversao();
    void AbreConversao();
    void CriaNegociacao();
    void AbreBordero();
    void Q_BorderoAfterOpen(platform::db::Dataset& DataSet);
    // The tab became active: the returned-to-portfolio box follows the record.
    void MarcaRetornadoCarteira();
    void CriaComissao();
    void RecolheComissaoTransferida();
    void AbreComissaoTransferida();
    void CriaHistCancelamento();
    // The title on show has receipts: its settlement history (Q_Baixa) has rows.
    bool PossuiBaixa();
    // The list row's title has receipts, read from the database for each title of a batch.
    bool PossuiHistoricoRecebimento();
    // The title has a stored slip; without one, the user may make it.
    bool PossuiBoleto();
    bool BoletoArmazenadoValido();
    // A complementary ('C') or substitute ('S') slip, when the withdrawal instruction is there and a
    // value remains; false otherwise.
    bool BoletoComplementar(const char* Origem);
    // The checks shared by a complementary and a substitute slip; false when there is no slip.
    bool ConfereComplemento(const std::string& Tipo);
    bool ConfereTituloLote();
    void GeraBoletosLote();
    // The company's bank-withdrawal instruction, as the refusals name it.
    std::string InstrucaoRetirada();
    void CriaAbas();
    void CriaNotaEntrada(int Esquerda, int Topo);
    void CriaDocumentoOrigem();
    void AbreDocumento();
    void CriaInstrucoes();
    void AbreInstrucoes();
    // The title written before an instruction operation (Sempre: also without changes), left in edit.
    void GravaTituloInstrucao(bool Sempre);
    // The instruction dialog with the title refresh as its commit hook.
    TF_DetailGrid2& DialogoInstrucao();
    // After an instruction was added or deleted: the instruction locks, the title in edit.
    void AposInstrucao();
    // Opens the search of a code; a chosen row goes to the column and the edit's exit runs.
    void Pesquisa(platform::ui::DBEdit* Edit, const char* Coluna, const std::vector<std::string>& Linhas,
                  int Resultado, bool Palavra, void (TF_Titulo_Receber_Novo_Detalhe::*Saida)(platform::ui::Component*));
    std::vector<std::string> SqlRepresentante();
    std::vector<std::string> SqlEmpenho();
    std::string SqlObjetoCusto();
    // The cost-object search, in the second search dialog.
    void PesquisaObjetoCusto();
    // A chosen code goes to the column and the edit's exit runs.
    void Escolhe(platform::ui::DBEdit* Edit, const char* Coluna, const platform::text::Variant& Escolhido,
                 void (TF_Titulo_Receber_Novo_Detalhe::*Saida)(platform::ui::Component*));
    void RegraEstadoOrigem();
    void RegraOrigem();
    bool ConfigUm(const char* Coluna);
    void CriaComentarios();
    void CriaObservacoes();
    void AbreObservacoes();
    void GravaObservacoes();
    TF_Titulo_Receber_Novo& Lista;
};

extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;
