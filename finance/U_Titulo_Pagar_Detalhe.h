/*
 * Declares the record form of a payable title, the calculation of its amount due and two functions
 * that reach a title without the list on screen. The form works on the current row of the
 * TF_Titulo_Pagar it is given; its tabs read their own queries, with Cria methods for building,
 * Reabre methods for reloading and dataset handlers for checks and totals. For the amount,
 * TermosDoTitulo turns the row into a Termos, and the namespace's ValorLiquidoHoje works from that
 * and a given day. Checks end in a silent abort through Refusa, so a refused step also stops the
 * code that called it. Queries must be declared before the data sources and the pipeline built on
 * them.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Declared by name alone because this header uses the five classes just as a reference or as the
// argument of a ComponentRef. Code that calls into one of them has to include that class's own
// header.
class TF_Titulo_Pagar;
class TF_GerarParcelasContasPagar;
class TF_Titulo_Pagar_Detalhe_Custo;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;

namespace U_Titulo_Pagar_Detalhe {

// What the amount due today is computed from: the title row as edited.
struct Termos {
    // The three dates start as null rather than as a zero date, so a missing date stays distinct
    // from a real one. Test them for null before doing date arithmetic; passing one through Num
    // would turn a missing date into 0 and lose the difference.
    platform::text::Variant data_baixa = platform::text::Variant::Null();
    // Amounts are doubles, so sums can be off by a tiny fraction: 0.1 + 0.2 is not exactly 0.3.
    // Round before comparing. With 2 decimals ArredondaValor takes 0.125 to 12.5, picks the even
    // neighbour 12 and gives 0.12, while 0.375 becomes 37.5, then 38, then 0.38.
    double valor = 0;
    double abatimento = 0;
    double multa = 0;
    double mora_diaria = 0;
    double valor_juros = 0;
    double desconto = 0;
    // Tells how desconto is to be read. It starts true, which with the starting desconto of 0
    // takes nothing off under either reading; code that fills desconto by hand must set this flag
    // as well.
    bool desconto_percentual = true;
    platform::text::Variant data_desconto = platform::text::Variant::Null();
    double desconto_diario = 0;
    // A Termos left at its defaults has no original due date, which is the case described below as
    // having no fine, interest or daily discount. Filling multa or mora_diaria without this date
    // therefore has no effect on the result.
    platform::text::Variant vencimento_original = platform::text::Variant::Null();
    double taxa_boleto = 0;
};
// The figures are taken at the moment of the call. As the doubles are copies, a value edited in
// the row afterwards needs a new call before the amount due is worked out again.
Termos TermosDoTitulo(platform::db::Dataset& Titulo);
// The amount due on a day: fine and daily interest after the due date (a Saturday or Sunday due
// date counts from the Monday on a Monday), the fixed or the daily discount, the slip fee.
// Without an original due date there is no fine, interest or daily discount.
double ValorLiquidoHoje(const Termos& T, platform::text::DateTime Hoje);
// Rounds value x 10^decimals to the nearest, ties to even, back to the value's scale.
double ArredondaValor(int Decimais, double Valor);

// Null and empty read as 0 and as "" (trimmed).
double Num(const platform::text::Variant& v);
// Because null, empty and all-blank values give the same "", a caller that must tell an unset
// column from a blank one has to test the Variant itself.
std::string Texto(const platform::text::Variant& v);
// The message, then a silent abort.
[[noreturn]] void Refusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo);
// Places a control at left, top with its width and height.
void Posiciona(platform::ui::Control* c, int l, int t, int w, int h);

// The origins of the choice, in its order; "Acadêmico" only in the academic layout.
struct Origem {
    // A plain pointer that the struct does not own. It must point to text that lives as long as
    // the entry is in use, such as a string literal, never to the buffer of a temporary
    // std::string.
    const char* legenda;
    char valor;
};
// Since one entry depends on the layout, a position in this list is no stable identity for an
// origin. Look an origin up by its valor, as HabilitaOrigem does with its char argument, instead
// of by index.
std::vector<Origem> Origens(bool Academico);

// The messages are inline constexpr, so the header can be included in many source files without
// duplicate definitions.
inline constexpr const char* kMoedaInvalida = "Moeda Inválida";
inline constexpr const char* kPedidoCheque = "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !";
// The wording refuses a later date, not an equal one: for a title due on the 10th, a discount
// limit on the 10th agrees with it and one on the 11th does not.
inline constexpr const char* kDataDesconto =
    "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!";
inline constexpr const char* kEmpresaNaoPermitida = "Empresa não permitida!";

}

// "Título Pagar Detalhe": the record form of the payable list's current title.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2, public U_Titulo_Pagar_Detalhe_Modalidade::TituloPagarAberto {
public:
    // Construction runs in a fixed order: the base classes, then Lista, then the queries and data
    // sources in the order they are declared below, and last the constructor's body. The control
    // pointers have no initial value, so nothing may read one before it has been assigned.
    TF_Titulo_Pagar_Detalhe(platform::ui::Component* AOwner, TF_Titulo_Pagar& ALista);
    // The query and data source members are references, so destroying the form object does not by
    // itself delete what they refer to; that is left to whatever Own registered them with.
    // RB_Relatorio and ppDBBaixa are real members and go in reverse order, the report before the
    // pipeline.
    ~TF_Titulo_Pagar_Detalhe() override;

    // Held by reference and bound once, so the form cannot be pointed at another list and the list
    // has to outlive the form. This also holds for the hidden list behind MostraTitulo.
    TF_Titulo_Pagar& Lista;

    // The header.
    platform::ui::Panel* Panel1;
    // The controls from here on are plain pointers without a default. Before adding code that may
    // run early, such as an event fired while the form is being built, make sure the control it
    // touches already exists.
    platform::ui::DBText* dbtChave;
    platform::ui::DBRadioGroup* RG_Origem;
    platform::ui::DBEdit* DBEdit20;
    platform::ui::SpeedButton* b_Empresa;
    platform::ui::DBText* dbtEmpresa;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::SpeedButton* B_Local;
    platform::ui::DBText* dbtLocal;
    platform::ui::DBEdit* DBEdit15;
    platform::ui::SpeedButton* B_Especie;
    platform::ui::DBText* dbtEspecie;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* b_Fornecedor;
    platform::ui::DBText* dbtFornecedor;
    platform::ui::DBText* dbtCnpjFornecedor;
    platform::ui::Label* Label40;
    platform::ui::DBEdit* DBEdit18;
    platform::ui::SpeedButton* B_Contrato;
    platform::ui::Label* lblDocumento;
    platform::ui::DBEdit* dbdtDocumento;
    platform::ui::SpeedButton* b_Matricula;
    platform::ui::Label* Label32;
    // "Ordem de Venda": shown for a title settled by compensation with receivables.
    platform::ui::GroupBox* pnlOrdemVenda;
    platform::ui::DBEdit* edtOrdemExp;
    platform::ui::SpeedButton* btnOrdemVenda;
    platform::ui::Label* lblOrdemVenda;
    platform::ui::SpeedButton* b_parcela;
    // The instalment generator of "G&erar Parcelas" (F_GerarParcelasContasPagar).
    platform::ui::ComponentRef<TF_GerarParcelasContasPagar> GerarParcelas;
    // The payment modality form (F_Titulo_Pagar_Detalhe_Modalidade), owned by this form.
    platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Modalidade> Modalidade;

    platform::ui::PageControl* PageControl1;
    // "Documento".
    platform::ui::TabSheet* TabSheet1;
    platform::ui::Label* lblEmissao;
    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::DBEdit* DBDateEdit2;
    platform::ui::DBEdit* DBDateEdit3;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::SpeedButton* b_indice;
    platform::ui::DBText* dbtIndice;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBEdit* dbMultaPerc;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::DBEdit* dbMoraPerc;
    platform::ui::DBEdit* DBEdit12;
    platform::ui::DBEdit* DBEdit14;
    platform::ui::DBEdit* dbcDesconto;
    platform::ui::DBComboBox* DBComboBox1;
    platform::ui::DBEdit* DBDateEdit4;
    platform::ui::DBEdit* DBEdit16;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::SpeedButton* b_Banco;
    platform::ui::DBText* dbtBanco;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::DBEdit* dbEdtTaxaBoleto;
    platform::ui::DBText* dbtValorLiquido;
    platform::ui::DBText* dbtValorAtualizado;
    platform::ui::Panel* pnlCotacaoDia;
    platform::ui::DBText* dbtCotacaoDia;
    platform::ui::Panel* pnlFechamentoCambio;
    platform::ui::DBEdit* dbdtFechamentoCambio;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::PageControl* pgcObservacao;
    // These two sheets belong to a page control of their own, pgcObservacao, so its active page is
    // separate from that of PageControl1, and a tab test on one says nothing about the other.
    platform::ui::TabSheet* tsObservacao;
    platform::ui::TabSheet* tsObservacaoPagEletronico;
    platform::ui::DBMemo* edmObservacao;
    platform::ui::DBMemo* edmObservacaoPagEletronico;
    // "Favorecido": the beneficiary paid through the supplier's registered accounts.
    platform::ui::TabSheet* tbFavorecido;
    platform::ui::DBEdit* edtFavorecido;
    platform::ui::SpeedButton* btnFavorecido;
    platform::ui::Label* lblCgcFavorecido;
    platform::ui::DBEdit* dbeCgcFavorecido;
    // "Modalidade Pagamento".
    platform::ui::TabSheet* TabSheet4;
    platform::ui::DBGrid* DBGrid_Modalidade;
    // The three buttons keep their numbered names, and so do SpeedButton1Click to
    // SpeedButton3Click. Renaming a button means finding the place where its click is assigned,
    // since the names alone do not connect them.
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::Label* lblTotalModalidade;
    // "Histórico Pagamento".
    platform::ui::TabSheet* TabSheet3;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::MenuItem* MenuItem6;
    // Below the grid, left to right: the legend, the national amounts, the quotation and the title's own currency.
    platform::ui::Panel* pLegenda;
    // The visible set of panels depends on the title's currency: MostraPainelMoeda decides it, so
    // code that fills the labels inside them should not change visibility on its own.
    platform::ui::Panel* pMoedaNacional;
    platform::ui::Panel* pCotacao;
    platform::ui::Panel* pMoedaEstrangeira;
    platform::ui::Label* lblMoedaNacional;
    platform::ui::Label* lblMoedaEstrangeira;
    platform::ui::Label* LbNacional;
    platform::ui::Label* LbEstrangeira1;
    platform::ui::Label* LbEstrangeira2;
    platform::ui::Label* LbEmAberto;
    platform::ui::Label* lblResumoNacional;
    platform::ui::Label* lblResumoEstrangeira1;
    platform::ui::Label* lblResumoEstrangeira2;
    platform::ui::Label* lblEmAberto;
    platform::ui::SpeedButton* b_imprimir;
    // "Histórico Cancelamento PagFor".
    platform::ui::TabSheet* TabSheet7;
    // "Ocorrências": the title's occurrence history.
    platform::ui::TabSheet* TabSheet5;
    platform::ui::DBGrid* DBGrid4;
    platform::ui::SpeedButton* b_add_ocorrencia;
    platform::ui::SpeedButton* b_del_ocorrencia;
    platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Ocorrencia;
    // Named for the PagFor cancellation history, like TabSheet7 and Q_HistoricoCancelamentoPagFor,
    // although it is declared here among the occurrence controls.
    platform::ui::DBGrid* DBGrid_CancelamentoPagFor;
    // "Anexos": files kept on the title.
    platform::ui::TabSheet* tabAnexos;
    platform::ui::CxGrid* cxGridAnexos;
    // A CxGrid comes with a separate table view, here and in the conversion tab. The double click
    // and the cell painting are declared in terms of the view, not of the outer grid.
    platform::ui::CxGridDBTableView* cxGridAnexosDBTV;
    platform::ui::SpeedButton* B_AdicionaAnexos;
    platform::ui::SpeedButton* B_ModificaAnexos;
    platform::ui::SpeedButton* B_ExcluiAnexos;
    platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Anexos> F_Anexos;
    // "Nota Entrada" ("Compensação" for an advance): the title's purchase invoices, the advance's
    // balance and the titles settled with it.
    platform::ui::TabSheet* TabSheet6;
    platform::ui::GroupBox* gbNotaEntrada;
    platform::ui::DBGrid* DBGrid_NotaEntrada;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::SpeedButton* B_AnexosNotaEntrada;
    platform::ui::MenuItem* Vencimentos1;
    platform::ui::Panel* p_Total;
    platform::ui::GroupBox* gbTipoBaixa;
    platform::ui::DBGrid* DBGrid_TipoBaixa;
    // "Conversão": the source and target titles of the conversion the title takes part in.
    platform::ui::TabSheet* tbs_Conversao;
    platform::ui::CxGrid* cxOrigem;
    platform::ui::CxGridDBTableView* dbg_Origem;
    platform::ui::CxGrid* cxDestino;
    platform::ui::CxGridDBTableView* dbg_Destino;
    // "Títulos de Adiantamento": the advance titles that paid this title.
    platform::ui::TabSheet* tabTitulosAdiantamento;
    platform::ui::DBGrid* DBGrid_TitulosAdiantamento;
    // "Hist. Cancelamento Baixa" and "Histórico Aprovação".
    platform::ui::TabSheet* tbHistoricoCancelamentoBaixa;
    platform::ui::DBGrid* DBGrid_HistoricoCancelamento;
    platform::ui::TabSheet* tbsHistoricoAprovacao;
    platform::ui::DBGrid* DBGrid_HistoricoAprovacao;

    // Own hands back a reference that stays bound for the form's whole life, so the query can be
    // closed, given new text and reopened, but not replaced by another object. Controls and data
    // sources linked to it therefore stay linked across reloads.
    platform::db::Query& Q_Baixa = Own<platform::db::Query>("Q_Baixa", "Data_Base");
    // Takes the address of Q_Baixa, which is already bound because it is declared just above.
    // Members are initialised in declaration order whatever the order of use, so moving a data
    // source above its query would read an unbound reference. The same holds for the pairs that
    // follow.
    platform::db::DataSource& DS_Baixa = Own<platform::db::DataSource>("DS_Baixa", &Q_Baixa);
    // Has no data source among the members, unlike Q_Baixa, so its result has to be read in code.
    // Q_ResumoAfterOpen is the handler declared for that moment.
    platform::db::Query& Q_Resumo = Own<platform::db::Query>("Q_Resumo", "Data_Base");
    platform::report::DatasetPipeline ppDBBaixa{Q_Baixa};
    // "Histórico Pagamento": the title's settlements and its amounts.
    platform::report::Report RB_Relatorio;
    // Declared after ppDBBaixa and built on the same kind of shared state: the pipeline reads
    // Q_Baixa itself, the dataset also behind DS_Baixa. Reopening or moving that query affects
    // both the screen and the report.
    platform::db::Query& Q_ConfigTalvo = Own<platform::db::Query>("Q_ConfigTalvo", "Data_Base");
    // "Favorecido": the document mask of the beneficiary's person kind.
    platform::db::Query& Q_Aux = Own<platform::db::Query>("Q_Aux", "Data_Base");
    platform::db::Query& Q_ValorAtualizado = Own<platform::db::Query>("Q_ValorAtualizado", "Data_Base");
    platform::db::Query& Q_Cotacao = Own<platform::db::Query>("Q_Cotacao", "Data_Base");
    platform::db::Query& Q_Titulo_Modalidade = Own<platform::db::Query>("Q_Titulo_Modalidade", "Data_Base");
    // The modality, occurrence, attachment and cost queries have an UpdateSQL beside them, and
    // they are also the ones with AfterInsert and BeforePost handlers. The other queries have no
    // such companion, so a tab that should become editable needs one added.
    platform::db::UpdateSQL& Upd_Titulo_Modalidade = Own<platform::db::UpdateSQL>("Upd_Titulo_Modalidade");
    platform::db::DataSource& DS_Titulo_Modalidade = Own<platform::db::DataSource>("DS_Titulo_Modalidade", &Q_Titulo_Modalidade);
    platform::db::Query& Q_Total_Modalidade = Own<platform::db::Query>("Q_Total_Modalidade", "Data_Base");
    platform::db::Query& Q_Total = Own<platform::db::Query>("Q_Total", "Data_Base");
    platform::db::Query& Q_NotaEntrada = Own<platform::db::Query>("Q_NotaEntrada", "Data_Base");
    platform::db::DataSource& DS_NotaEntrada = Own<platform::db::DataSource>("DS_NotaEntrada", &Q_NotaEntrada);
    platform::db::DataSource& DS_Total = Own<platform::db::DataSource>("DS_Total", &Q_Total);
    platform::db::Query& Q_TipoBaixa = Own<platform::db::Query>("Q_TipoBaixa", "Data_Base");
    platform::db::DataSource& DS_TipoBaixa = Own<platform::db::DataSource>("DS_TipoBaixa", &Q_TipoBaixa);
    platform::db::Query& Q_HistoricoCancelamentoPagFor =
        Own<platform::db::Query>("Q_HistoricoCancelamentoPagFor", "Data_Base");
    platform::db::DataSource& DS_HistoricoCancelamentoPagFor =
        Own<platform::db::DataSource>("DS_HistoricoCancelamentoPagFor", &Q_HistoricoCancelamentoPagFor);
    platform::db::Query& Q_HistoricoOcorrencia = Own<platform::db::Query>("Q_HistoricoOcorrencia", "Data_Base");
    platform::db::UpdateSQL& Upd_HistoricoOcorrencia = Own<platform::db::UpdateSQL>("Upd_HistoricoOcorrencia");
    platform::db::DataSource& DS_HistoricoOcorrencia =
        Own<platform::db::DataSource>("DS_HistoricoOcorrencia", &Q_HistoricoOcorrencia);
    platform::db::Query& Q_TituloPagarAnexos = Own<platform::db::Query>("Q_TituloPagarAnexos", "Data_Base");
    platform::db::UpdateSQL& Upd_TituloPagarAnexos = Own<platform::db::UpdateSQL>("Upd_TituloPagarAnexos");
    platform::db::DataSource& DS_TituloPagarAnexos =
        Own<platform::db::DataSource>("DS_TituloPagarAnexos", &Q_TituloPagarAnexos);
    // Read in code, as it has no data source; the two sides of the conversion have their own
    // queries below, with a data source for each grid.
    platform::db::Query& Q_Conversao = Own<platform::db::Query>("Q_Conversao", "Data_Base");
    platform::db::Query& Q_ConversaoOrigem = Own<platform::db::Query>("Q_ConversaoOrigem", "Data_Base");
    platform::db::DataSource& DS_ConversaoOrigem = Own<platform::db::DataSource>("DS_ConversaoOrigem", &Q_ConversaoOrigem);
    platform::db::Query& Q_ConversaoDestino = Own<platform::db::Query>("Q_ConversaoDestino", "Data_Base");
    platform::db::DataSource& DS_ConversaoDestino =
        Own<platform::db::DataSource>("DS_ConversaoDestino", &Q_ConversaoDestino);
    platform::db::Query& Q_TitulosAdiantamento = Own<platform::db::Query>("Q_TitulosAdiantamento", "Data_Base");
    platform::db::DataSource& DS_TitulosAdiantamento =
        Own<platform::db::DataSource>("DS_TitulosAdiantamento", &Q_TitulosAdiantamento);
    platform::db::Query& Q_HistoricoCancelamento = Own<platform::db::Query>("Q_HistoricoCancelamento", "Data_Base");
    platform::db::DataSource& DS_HistoricoCancelamento =
        Own<platform::db::DataSource>("DS_HistoricoCancelamento", &Q_HistoricoCancelamento);
    platform::db::Query& Q_HistoricoAprovacao = Own<platform::db::Query>("Q_HistoricoAprovacao", "Data_Base");
    platform::db::DataSource& DS_HistoricoAprovacao =
        Own<platform::db::DataSource>("DS_HistoricoAprovacao", &Q_HistoricoAprovacao);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_Custo_Titulo_Pagar = Own<platform::db::Query>("Q_Custo_Titulo_Pagar", "Data_Base");
    platform::db::UpdateSQL& Upd_Custo_Titulo_Pagar = Own<platform::db::UpdateSQL>("Upd_Custo_Titulo_Pagar");
    platform::db::DataSource& DS_Custo_Titulo_Pagar =
        Own<platform::db::DataSource>("DS_Custo_Titulo_Pagar", &Q_Custo_Titulo_Pagar);
    platform::db::Query& Q_Total_Custo = Own<platform::db::Query>("Q_Total_Custo", "Data_Base");

    // "Distribuição Financeira": the cost rows, their totals, buttons and the apportionment table.
    platform::ui::TabSheet* TabSheet2;
    platform::ui::DBGrid* DBGrid_Custo;
    platform::ui::SpeedButton* b_adiciona;
    platform::ui::SpeedButton* b_modifica;
    platform::ui::SpeedButton* b_exclui;
    platform::ui::Label* lblValorTitulo;
    platform::ui::Label* lblDistribuido;
    platform::ui::Label* lblADistribuir;
    platform::ui::Panel* Panel12;
    // A plain Edit, not a DBEdit, so what is typed here reaches no column by itself. Edit2KeyDown
    // and Edit2Exit are the handlers that can act on it.
    platform::ui::Edit* Edit2;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::SpeedButton* SpeedButton5;
    platform::ui::Label* Label44;
    platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Custo> F_Custo;

    std::string sql_baixa;
    int gerou_parcela = 0;
    std::string numero;
    // These flags start off and are public, so code that holds the form can change them before it
    // is shown. A new instance is needed, or an explicit reset, to get the starting values back.
    bool aprovacao = false;
    // The trailing underscore is there because the method that returns it has the same name, and a
    // class cannot have a field and a method that share one.
    bool v_nota_entrada_fechado_ = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    bool nao_gravou = false;
    bool AtivaOuDesativa = false;
    bool AdiantamentoFornecedorDetalhe = false;

    // Part of the TituloPagarAberto interface, through which the modality form can reach the open
    // title without knowing this class. It returns a live dataset that can be changed, not a
    // snapshot, so edits made through it are edits of this form's title.
    platform::db::Dataset& TituloAtual() override;
    int utiliza_devolucao() const override;
    // Answers from the stored flag without a query, so it is cheap to call from enabling rules,
    // but it is no fresher than the last assignment to that flag.
    bool v_nota_entrada_fechado() const override { return v_nota_entrada_fechado_; }

    // Inside the class this name hides the namespace function of the same name, so a method that
    // wants the calculation itself must write U_Titulo_Pagar_Detalhe::ValorLiquidoHoje and pass
    // the terms and the day.
    double ValorLiquidoHoje();
    void Calcula_Valor_Liquido();
    double TotalPagoSemModalidade();
    std::string CifraMoeda(const platform::text::Variant& Codigo);
    // Returns a bare number, so a caller that divides by it or multiplies with it should consider
    // a result of 0 before using it.
    double CotacaoMoeda(const platform::text::Variant& Codigo);
    void ExibeFechamentoCambio();
    void DefineLocalCobranca();
    void VerificaEmpresaPermitida(const platform::text::Variant& Empresa, platform::ui::Control* Controle);
    void AtivaDesativaControle();
    void HabilitaBotoesCusto(bool Habilita);
    // Saves the title row and puts it back in edit (the return mode's save).
    void Gravar(platform::db::Query& DataSet);
    // The title save: Gravar in return mode, else the base's Grava; the title back in edit.
    void SalvaTitulo();
    // Reloads on request; nothing ties it to a save, so code that changes what Q_Total counts has
    // to call it afterwards.
    void ReabreTotal();
    // The origin item of the value, enabled or not.
    void HabilitaOrigem(char Valor, bool Habilita);
    // Focuses a control that can take the focus now.
    void Foca(platform::ui::Control* Controle);

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender);
    // Action comes by reference and carries the answer back: what it holds on return decides what
    // happens to the form.
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void b_parcelaClick(platform::ui::Component* Sender);
    // Saving through SalvaTitulo leaves the title in edit again, so code after a save must not
    // expect a dataset at rest, and a later change goes to the same row instead of a new one.
    void B_GravaClick(platform::ui::Component* Sender) override;
    void PageControl1Change(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    // No field here is called DBGrid3. To learn which grid this serves, look for the place where
    // the handler is assigned.
    void DBGrid3DblClick(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);

    void RG_OrigemChange(platform::ui::Component* Sender);
    void RG_OrigemClick(platform::ui::Component* Sender);
    void RG_OrigemEnter(platform::ui::Component* Sender);
    void b_EmpresaClick(platform::ui::Component* Sender);
    void DBEdit20Exit(platform::ui::Component* Sender);
    // Key is a reference, so a handler can swallow the key by changing it. The other KeyDown
    // handlers share this signature.
    void DBEdit20KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit13KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit15KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit4KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit10KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edtFavorecidoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit18KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void Edit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_LocalClick(platform::ui::Component* Sender);
    void DBEdit13Exit(platform::ui::Component* Sender);
    void B_EspecieClick(platform::ui::Component* Sender);
    void DBEdit15Exit(platform::ui::Component* Sender);
    void b_FornecedorClick(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void b_BancoClick(platform::ui::Component* Sender);
    void DBEdit10Exit(platform::ui::Component* Sender);
    void b_indiceClick(platform::ui::Component* Sender);
    void DBEdit4Exit(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void DBDateEdit2Exit(platform::ui::Component* Sender);
    void DBDateEdit3Exit(platform::ui::Component* Sender);
    void dbMultaPercExit(platform::ui::Component* Sender);
    void DBEdit8Exit(platform::ui::Component* Sender);
    void dbMoraPercExit(platform::ui::Component* Sender);
    void DBEdit9Exit(platform::ui::Component* Sender);
    void DBEdit12Exit(platform::ui::Component* Sender);
    void DBEdit16Exit(platform::ui::Component* Sender);
    void dbcDescontoExit(platform::ui::Component* Sender);
    void DBEdit7Exit(platform::ui::Component* Sender);
    void dbEdtTaxaBoletoExit(platform::ui::Component* Sender);
    void DBComboBox1Exit(platform::ui::Component* Sender);
    // Runs before the query executes, which is the last point where its parameters can still
    // influence the result; Q_CotacaoAfterOpen is the first point where there are rows to read.
    void Q_CotacaoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_CotacaoAfterOpen(platform::db::Dataset& DataSet);
    void Q_ResumoAfterOpen(platform::db::Dataset& DataSet);
    void Q_BaixaAfterOpen(platform::db::Dataset& DataSet);
    void Q_Titulo_ModalidadeAfterInsert(platform::db::Dataset& DataSet);
    // A refusal raised here stops the row before it is stored. VerificaTetoModalidade and
    // VerificaValorBoleto take the row being posted as a parameter, so they fit this moment, when
    // its new values are known but not yet written.
    void Q_Titulo_ModalidadeBeforePost(platform::db::Dataset& DataSet);
    void Q_Titulo_ModalidadeAfterOpen(platform::db::Dataset& DataSet);
    void b_imprimirClick(platform::ui::Component* Sender);
    void RB_RelatorioBeforePrint();
    void MenuItem6Click(platform::ui::Component* Sender);
    // Returns the style for a whole row, while the two conversion handlers change a CellStyle
    // passed to them cell by cell. The two kinds cannot be swapped between a DBGrid and a CxGrid
    // view.
    platform::ui::RowStyle DBGrid1DrawColumnCell(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha);
    // Is told which panels to show and does not look at the title; the private MostraPainelMoeda
    // makes that choice from the title's currency.
    void ExibePainelMoeda(bool Estrangeira);
    void btnFavorecidoClick(platform::ui::Component* Sender);
    void edtFavorecidoExit(platform::ui::Component* Sender);
    void B_ContratoClick(platform::ui::Component* Sender);
    void b_MatriculaClick(platform::ui::Component* Sender);
    void btnOrdemVendaClick(platform::ui::Component* Sender);
    void edtOrdemExpExit(platform::ui::Component* Sender);
    void edtOrdemExpKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void ExibeOrdemVenda();
    void dbdtDocumentoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit18Exit(platform::ui::Component* Sender);
    void RG_OrigemExit(platform::ui::Component* Sender);
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void HabilitaDataEmissao();
    // Refuses a beneficiary whose CNPJ or CPF fails its check digits, under the configuration.
    void ValidaDocumentoFavorecido(platform::db::Dataset& Linha);

    // What the checks of a cost row ask of its commitment and cost object.
    struct LinhaCusto;
    // ReabreCusto reloads the rows and ReabreTotalCusto their totals from a separate query, so
    // reloading the first does not by itself refresh the second. After a change to a cost row both
    // may be out of date.
    void ReabreCusto();
    void ReabreTotalCusto();
    // "Distribuído" and "A Distribuir" in the title's currency mask, as the tab and the cost dialog show them.
    std::pair<std::string, std::string> TotaisCusto();
    // A mask for display. Strings built with it, such as those of TotaisCusto, are for labels and
    // should not be parsed back into numbers; take the figures from the datasets.
    std::string MascaraValor();
    // Key comes by value here, so this method cannot swallow it; a KeyDown handler that wants the
    // key consumed has to change its own Key.
    void PesquisaPorF3(int Key, platform::ui::SpeedButton* Botao);
    // Stops the caller when a species that requires a distribution has one that does not add up.
    void Verifica_Rateio();
    void GeraCustoTituloPagar();
    // 0 add, 1 change, 2 delete: true, or a silent abort after the refusal.
    bool PermiteAlterarDistribuicao(int Acao);
    // PermiteAlterarDistribuicao gives these three clicks their guard, with 0, 1 and 2 for add,
    // change and delete. It aborts on refusal, so a normal return already means permission and
    // code after it needs no branch for a false result.
    void b_adicionaClick(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);
    void b_excluiClick(platform::ui::Component* Sender);
    void SpeedButton4Click(platform::ui::Component* Sender);
    void SpeedButton5Click(platform::ui::Component* Sender);
    void Edit2Exit(platform::ui::Component* Sender);
    void Q_Custo_Titulo_PagarAfterInsert(platform::db::Dataset& DataSet);
    void Q_Custo_Titulo_PagarAfterOpen(platform::db::Dataset& DataSet);
    // Follows the current row and not just the opening, so whatever it enables must suit the row
    // now selected. Slow work here would be repeated for every row the user passes.
    void Q_Custo_Titulo_PagarAfterScroll(platform::db::Dataset& DataSet);
    void Q_Total_CustoAfterOpen(platform::db::Dataset& DataSet);
    // Checks on a cost row belong before the post, where an abort still keeps the row out. In
    // Q_Custo_Titulo_PagarAfterPost the row is already stored, which is the place for refreshing
    // totals, not for refusing.
    void Q_Custo_Titulo_PagarBeforePost(platform::db::Dataset& DataSet);
    // Deletion does not pass through BeforePost, so a rule that must hold for both needs to be
    // applied here as well.
    void Q_Custo_Titulo_PagarBeforeDelete(platform::db::Dataset& DataSet);
    void Q_Custo_Titulo_PagarAfterPost(platform::db::Dataset& DataSet);
    void Q_NotaEntradaBeforeOpen(platform::db::Dataset& DataSet);
    void Q_NotaEntradaAfterOpen(platform::db::Dataset& DataSet);
    void Q_NotaEntradaAfterScroll(platform::db::Dataset& DataSet);
    void Q_TotalAfterOpen(platform::db::Dataset& DataSet);
    void Q_TipoBaixaAfterOpen(platform::db::Dataset& DataSet);
    void SpeedButton6Click(platform::ui::Component* Sender);
    void Vencimentos1Click(platform::ui::Component* Sender);
    void B_AnexosNotaEntradaClick(platform::ui::Component* Sender);
    void Q_TitulosAdiantamentoAfterOpen(platform::db::Dataset& DataSet);
    void Q_ConversaoOrigemAfterOpen(platform::db::Dataset& DataSet);
    void Q_ConversaoDestinoAfterOpen(platform::db::Dataset& DataSet);
    void Q_HistoricoCancelamentoAfterOpen(platform::db::Dataset& DataSet);
    void Q_ParametrosBeforeOpen(platform::db::Dataset& DataSet);
    // Selected cells of a focused grid white; the current title's row navy and bold, the rest black.
    void dbg_OrigemDrawColumnCell(platform::ui::CellStyle& Estilo, const platform::ui::CellViewInfo& Celula);
    void dbg_DestinoDrawColumnCell(platform::ui::CellStyle& Estilo, const platform::ui::CellViewInfo& Celula);

private:
    // Gives the title as a Query, which the form needs for Gravar; TituloAtual offers outsiders
    // the more general Dataset.
    platform::db::Query& Titulo();
    bool Editando();
    // Turns false after SalvaTitulo, because a new title comes back in edit and not in insert.
    // Code that behaves differently for a new title must ask before saving and keep the answer.
    bool Inserindo();
    bool EditandoOuInserindo();
    void CriaCabecalho();
    void CriaDocumento();
    void CriaModalidade();
    void CriaHistoricoPagamento();
    void CriaRelatorio();
    void CriaCancelamentoPagFor();
    void CriaOcorrencias();
    void ReabreOcorrencias();
    void b_add_ocorrenciaClick(platform::ui::Component* Sender);
    void b_del_ocorrenciaClick(platform::ui::Component* Sender);
    void Adiciona2Click(platform::ui::Component* Sender);
    void Exclui2Click(platform::ui::Component* Sender);
    void DBGrid4CellClick(platform::ui::Component* Sender);
    void Q_HistoricoOcorrenciaAfterInsert(platform::db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaBeforePost(platform::db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaAfterPost(platform::db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaBeforeDelete(platform::db::Dataset& DataSet);
    void RecarregaTitulo();
    void CriaFavorecido();
    void HabilitaFavorecido();
    void MostraDocumentoFavorecido();
    void CriaAnexos();
    void CriaNotaEntrada();
    // The invoice tab laid out for an advance ("Compensação") or any other title ("Nota Entrada").
    void MostraCompensacao(bool Adiantamento);
    void ReabreNotaEntrada();
    // Takes the key from the caller, like the reloads for approvals, conversions, advances and
    // cancellations below, whereas ReabreNotaEntrada finds its own. Pass the key of the title on
    // show, or the tab will list another title's rows.
    void ReabreTipoBaixa(const platform::text::Variant& Chave);
    void CriaConversao();
    void CriaTitulosAdiantamento();
    void CriaHistoricoCancelamento();
    void CriaHistoricoAprovacao();
    void ReabreAprovacao(const platform::text::Variant& Chave);
    void ReabreConversao(const platform::text::Variant& Chave);
    void ReabreTitulosAdiantamento(const platform::text::Variant& Chave);
    void ReabreHistoricoCancelamento(const platform::text::Variant& Chave);
    // Has the parameters of the two conversion handlers plus the view, so one painting rule can
    // serve both grids. The view is needed because the colour of a selected cell depends on
    // whether its grid has the focus.
    void PintaConversao(platform::ui::CxGridDBTableView& Grade, platform::ui::CellStyle& Estilo,
                        const platform::ui::CellViewInfo& Celula);
    void ReabreAnexos();
    void HabilitaAnexos();
    void tabAnexosShow(platform::ui::Component* Sender);
    void B_AdicionaAnexosClick(platform::ui::Component* Sender);
    void B_ModificaAnexosClick(platform::ui::Component* Sender);
    void B_ExcluiAnexosClick(platform::ui::Component* Sender);
    void cxGridAnexosDBTVDblClick(platform::ui::Component* Sender);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    void Q_TituloPagarAnexosAfterOpen(platform::db::Dataset& DataSet);
    void Q_TituloPagarAnexosAfterInsert(platform::db::Dataset& DataSet);
    void Q_TituloPagarAnexosBeforePost(platform::db::Dataset& DataSet);
    // Takes a flag instead of the dataset, so it does not fit a dataset event as it stands and
    // must be called through a small wrapper. The flag separates a deletion from a stored row,
    // which matters because after a deletion the row that was removed is no longer current.
    void Q_TituloPagarAnexosAfterPost(bool Exclusao);
    // The bytes of the chosen file, read before the row's post.
    std::optional<std::string> bytesAnexo_;
    void BloqueiaCabecalho();
    // Builds the controls of the tab, while MontaConsultaCusto beside it prepares the query; both
    // must be done before ReabreCusto has anything to fill.
    void CriaDistribuicao();
    void MontaConsultaCusto();
    // LinhaCusto is just declared in this header and passed by reference, so its fields can change
    // without touching code that includes the form. Code that reads them needs the full
    // definition.
    void VerificaPermissaoCusto(const LinhaCusto& Linha);
    void VerificaEmpenhoDoObjeto(const LinhaCusto& Linha);
    void VerificaContaUnificada(platform::db::Dataset& Linha);
    void VerificaPrazoCusto(platform::db::Dataset& Linha);
    void VerificaNotaComCusto(platform::db::Dataset& Linha);
    // Answers the question without stopping anything, while VerificaNotaComCusto returns nothing
    // and can object only by aborting. Use this one where the result merely enables a control.
    bool NotaComCusto();
    void MontaConsultas();
    void ReabreHistorico();
    void ReabreResumo();
    void ReabreModalidade();
    void ReabreTotalModalidade();
    // Both arguments are doubles, so a call with the two swapped compiles without complaint; keep
    // the balance first and the remainder second.
    void AtualizaValorCarteira(double Saldo, double Restante);
    void VerificaTetoModalidade(platform::db::Dataset& Linha);
    void VerificaValorBoleto(platform::db::Dataset& Linha);
    void LayoutResumo();
    // The currency panels for the title's currency: the foreign ones, headed by its symbol, unless national.
    void MostraPainelMoeda();
    void AplicaRegrasEstado();
    void RegraIntegracao();
    void RegraMetodoCalculo();
    void AplicaRegrasDeAbertura();
    void AplicaRegrasFinaisAbertura();
    // Static, so it sees no control, dataset or flag of the form and gives its answer without an
    // instance.
    static std::vector<std::string> ConfiguracaoMoedas();
    void ModoDevolucao();
    void PreparaPelaNotaEntrada();
    void AtivaOrigemPorItem();
    void MontaOrigens();
    void TravaPorLista();
    void TravaNotaFechada();
    void AplicaCores();
    // Returns its verdict, unlike the other Verifica methods here, which return nothing. The
    // caller has to test the result, as ignoring it lets the step go on.
    bool VerificaPrazoMinimo();
    void RestauraControles();
    // A code chosen in a search goes to the column and runs the edit's exit.
    void Escolhe(const platform::text::Variant& Escolhido, const char* Coluna, platform::ui::DBEdit* Edit,
                 void (TF_Titulo_Pagar_Detalhe::*Saida)(platform::ui::Component*));
    // Kept as an int although the origins carry a char, so a comparison between the two is by
    // character code: 'A' equals 65, not the position of an item.
    int oldOrigem = 0;
};

// A declaration only; the object is defined once in a source file. It is shared by the whole
// program, so check that it refers to a form before using it.
extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe {
// The host's row: the payable's record form on one title, through a hidden list.
void MostraTitulo(double SequencialTituloPagar, bool NotaFechada = false);
// A return's payable to the customer's supplier code for the return's amount, in return mode;
// the title saved, 0 when none was.
double LancaTituloDevolucao(int Empresa, double Fornecedor, double Valor);
}
