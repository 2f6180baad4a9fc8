#pragma once

#include "core/C_EntryGrid2.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace U_Titulo_Receber_Novo {

// The outgoing note a billing title belongs to.
struct NotaTitulo {
    platform::text::Variant sequencial_nota_saida;
    platform::text::Variant sequencial_pedido;
};
// Installed by billing: the invoiced-notes window's current note while that window exists.
extern platform::component::Hook<std::optional<NotaTitulo>()> NotaFaturadaAtual;
// Installed by billing: whether the invoice edit window exists (titles then come from billing).
extern platform::component::Hook<bool()> EdicaoNotaExiste;
bool EdicaoNota();
bool NotaFaturadaExiste();

inline constexpr const char* kOrigemFaturamento = "Não é possível incluir títulos com a Origem Faturamento!";

// The origin codes of the detail form's choice, in its order.
inline constexpr const char* kOrigens = "DPFTAO";

// How the content of a search item reaches its parameter.
enum class TipoConteudo { Texto, Numero, NumeroOuZero, Data, Periodo };

// One item of the field box: its caption, the parameter it fills and whether it offers only comparisons.
struct ItemPesquisa {
    const char* item;
    const char* parametro;
    TipoConteudo tipo;
    bool comparacao;
};
extern const std::vector<ItemPesquisa> kItensPesquisa;
inline constexpr int kItemBoletoGerado = 20;
inline constexpr int kItemPeriodo = 21;
// The rows the grid holds at a time while "Opções de filtragem" is off.
inline constexpr int kJanelaGrade = 100;

extern const std::vector<std::string> kOperadoresTexto;
extern const std::vector<std::string> kOperadoresComparacao;
// The operators the field box offers for an item.
const std::vector<std::string>& OperadoresItem(int Item);

// The export's first line, a text field quoted when it holds a comma, a quote or a line break,
// and an amount with two decimals and a point.
extern const char* const kCabecalhoExportacao;
std::string CampoCsv(const std::string& Texto);
std::string ValorCsv(const platform::text::Variant& Valor);

// The state blocks switched on by the three boxes.
std::vector<std::string> BlocosSituacao(bool Aberto, bool Liquidado, bool Vencido);
// "LIKE" for the three word operators, the operator itself otherwise.
std::string OperadorSQL(const std::string& Operador);
// Case choice of the content: 0 capitals, 1 small letters, 2 as typed.
std::string ValorTexto(const std::string& Conteudo, const std::string& Operador, int Caixa, int Item);
// "sim" and "não"/"nao" in any case become the texts the list holds.
std::string NormalizaConteudo(int Item, const std::string& Conteudo);
// The ORDER BY list of the sorted columns, in sort order.
std::string MontaOrdenacao(const std::vector<std::pair<std::string, bool>>& Colunas);
// The text colour of a title: settled black, overdue red, other open blue; a selected row white.
platform::ui::TColor CorTitulo(const platform::text::Variant& DataBaixa, const platform::text::Variant& Vencimento,
                               platform::text::DateTime Hoje, bool Selecionado);
// Halves to the even neighbour, 2 or 4 decimals.
double RoundByType(int Tipo, double Valor);

}

// "Títulos a Receber": the receivable titles; owns the record form.
class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Receber_Novo(platform::ui::Component* AOwner, std::string AName = "F_Titulo_Receber_Novo");
    ~TF_Titulo_Receber_Novo() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_Titulo_Receber = Own<platform::db::Query>("Q_Titulo_Receber", "Data_Base");
    platform::db::UpdateSQL& Upd_Titulo_Receber = Own<platform::db::UpdateSQL>("Upd_Titulo_Receber");
    platform::db::DataSource& DS_Titulo_Receber = Own<platform::db::DataSource>("DS_Titulo_Receber", &Q_Titulo_Receber);

    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::ui::CheckBox* CB_Abertos;
    platform::ui::CheckBox* CB_Liquidados;
    platform::ui::CheckBox* CB_Vencidos;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::Panel* pnlPeriodo;
    platform::ui::DateEdit* edtDataInicial;
    platform::ui::DateEdit* edtDataFinal;
    platform::ui::RadioGroup* RG_Caixa;
    platform::ui::SpeedButton* B_Pesquisa;
    platform::ui::CheckBox* ToggleSwitchFiltros;
    platform::ui::CxGrid* DBGrid1;
    platform::ui::CxGridDBBandedTableView* view_TituloReceber;
    platform::ui::SpeedButton* btnSelecionarTodos;
    platform::ui::SpeedButton* btnDesmarcarTodos;
    platform::ui::SpeedButton* btnInverterSelecao;
    // "Listagem de Títulos a Receber" over the rows as they stand.
    platform::report::DatasetPipeline ppDBTitulos{Q_Titulo_Receber};
    platform::report::Report ppRelatorio;
    // One title's report, "Título a Receber Manual".
    platform::db::Query& Q_RelatorioTituloReceber = Own<platform::db::Query>("Q_RelatorioTituloReceber", "Data_Base");
    platform::report::DatasetPipeline ppDBRelatorioTitulo{Q_RelatorioTituloReceber};
    platform::report::Report ppReport_Ocorrencia;

    // False for titles that come from billing.
    bool avulsa = true;
    bool vSelecao = false;
    bool consulta = false;
    double id_adiantamento_fornecedor = 0;
    std::string OrdenacaoCxGrid;
    std::string sql_anterior;

    // The slip dialog's choices, kept for the next titles of a batch.
    std::string ImprimeVisualiza;
    platform::text::DateTime ImpressaoBoletoDataBase{};
    std::string ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    platform::ui::SpeedButton* b_Boleto;
    platform::ui::SpeedButton* b_divergencia;
    platform::ui::SpeedButton* b_complementar;
    platform::ui::SpeedButton* b_exportar;
    platform::ui::SpeedButton* b_reabertura;

    // One message row for the title in its inconsistency list.
    void InsereInconsistencia(const std::string& Mensagem, double SequencialTitulo);
    void ApagaInconsistencias(double SequencialTitulo);
    void ReimprimeBoleto(double Chave);
    // The batch over the marked titles (key, has no slip yet).
    void GeraBoletos(const std::vector<std::pair<double, bool>>& Marcados);
    // How many marked titles of the running slip batch have no slip yet.
    int BoletosNovos = 0;
    // The slips of the marked titles: new ones through the record form, stored ones printed again.
    void b_BoletoClick(platform::ui::Component* Sender);
    // The divergences of the slip configurations' last checks.
    void b_divergenciaClick(platform::ui::Component* Sender);
    // The inconsistency viewer of the current title.
    void MostraInconsistencias();
    void b_exportarClick(platform::ui::Component* Sender);
    // The title's report for a day: stored as its attachment (GeraArquivo 1) or previewed (0).
    void GeraRelatorio(double Chave, platform::text::DateTime Data, int GeraArquivo);
    // The report's file name and PDF; none when the title is not found.
    std::optional<std::pair<std::string, std::string>> RelatorioTitulo(double Chave, platform::text::DateTime Data);
    // The title's one attachment row takes the report (update, else insert); no commit.
    void GravaAnexo(double Chave, const std::string& Nome, const std::string& Pdf);
    void b_reaberturaClick(platform::ui::Component* Sender);
    void b_complementarClick(platform::ui::Component* Sender);

    bool habilitarDataEmissao(platform::db::Dataset& DataSet);
    // The emission window of manual titles in days.
    int DiasEmissao();

    void FormCreate(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;
    void B_PrintClick(platform::ui::Component* Sender) override;
    void B_PesquisaClick(platform::ui::Component* Sender);
    void DBLookupComboBox1Click(platform::ui::Component* Sender);
    void SituacaoClick(platform::ui::CheckBox& Caixa);
    void ComboBox1Change(platform::ui::Component* Sender);
    void Word_SearchExit(platform::ui::Component* Sender);
    // Select all (1), clear all (0) or invert (-1) the marks of the rows the grid holds.
    void MarcaTodos(int Marca);
    // "Opções de filtragem" on: the grid holds every row; off: a window of rows fetched as it scrolls.
    void ToggleSwitchFiltrosClick(platform::ui::Component* Sender);
    void view_TituloReceberColumnHeaderClick(platform::ui::CxGridDBColumn& Column);

    void Q_Titulo_ReceberBeforeOpen(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberAfterOpen(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberAfterInsert(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberBeforePost(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberAfterPost(platform::db::Dataset& DataSet);
    // An edited title takes none of the origins only the system gives; a billing one keeps its origin.
    void Q_Titulo_ReceberAfterEdit(platform::db::Dataset& DataSet);

private:
    // The current row as a line of the export.
    std::string LinhaExportacao();
    void CriaRelatorioTitulo();
    void CriaPesquisa();
    void CriaGrade();
    void CriaRelatorio();
    bool RegrasIgnoradas(platform::db::Dataset& Q) const;
    void VerificaEmpenho(platform::db::Dataset& Q);
    void VerificaAdiantamento(platform::db::Dataset& Q);
    void VerificaEntidades(platform::db::Dataset& Q);
    void VerificaDataEmissao(platform::db::Dataset& Q);
    void AtivaCriterios(bool Empresa, bool Chave, bool Aberto, bool Liquidado, bool Vencido);
    void TrocaOperador(const std::string& Bloco, const std::string& Operador);
    void ValoresPesquisa();
    void AjustaOrdenacao();
    void VinculaNotaFaturada(platform::db::Dataset& Q);
    void ProrrogaVencimento(platform::db::Dataset& Q);
    // The columns sorted in the grid, in the order they were sorted.
    std::vector<std::pair<std::string, bool>> colunasOrdenadas;
};

extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;
