#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>
#include <vector>

namespace U_Titulo_Pagar {

// The purchase invoice whose header opened the list: what a new payable takes from it.
struct NotaEntradaAtual {
    platform::text::Variant sequencial_nota_entrada;
    platform::text::Variant codigo_empresa;
    platform::text::Variant codigo_fornecedor;
    platform::text::Variant codigo_cliente;
    platform::text::Variant valor_total;
    platform::text::Variant nota_entrada;
    platform::text::Variant sequencial_categoria_entrada;
    platform::text::Variant especie;
    // What the header is doing ("Adiciona", "AdicionaImpostoRetido", ...) and "S" when the new
    // payable's due date came from the orders' payment terms.
    std::string flag;
    std::string InsereDataVencimentoTitulo;
};
// Installed by the purchase invoices: the header form's current invoice while that form exists.
extern platform::component::Hook<std::optional<NotaEntradaAtual>()> NotaEntradaDetalhe;
bool NotaEntradaDetalheExiste();

// How the content of a search item reaches its parameter.
enum class TipoConteudo { Texto, Numero, Data };

// One item of the field box: its caption, the parameter it fills and whether it offers only comparisons.
struct ItemPesquisa {
    const char* item;
    const char* parametro;
    TipoConteudo tipo;
    bool comparacao;
};
extern const std::vector<ItemPesquisa> kItensPesquisa;
const std::vector<std::string>& OperadoresItem(int Item);

// The SQL line of a search block holds this operator until the chosen one replaces it.
inline constexpr const char* kOperadorBloco = "==";

// The number character table: accented vowels lose their accent, some signs become ".".
std::string LimpaNumeroTitulo(const std::string& Numero);

// The emission window of manual titles: "" when the date is accepted, else the refusal's text.
std::string ConfereDataEmissao(const platform::text::Variant& Emissao, platform::text::DateTime Hoje, int Dias);

// The audit text of an edit or a delete.
std::string LogAlteracao(platform::db::Dataset& Q);
std::string LogExclusao(platform::db::Dataset& Q);

inline constexpr const char* kEspecieNaoPermitida = "Espécie de título não permitida para o usuário! Por favor, verifique!";

}

// "Título a Pagar": the payable titles; its query is the payable record of every form that
// edits one, and it owns the record form.
class TF_Titulo_Pagar : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Pagar(platform::ui::Component* AOwner, std::string AName = "F_Titulo_Pagar");
    ~TF_Titulo_Pagar() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_TituloPagar = Own<platform::db::Query>("Q_TituloPagar", "Data_Base");
    platform::db::UpdateSQL& Upd_TituloPagar = Own<platform::db::UpdateSQL>("Upd_TituloPagar");
    platform::db::DataSource& DS_TituloPagar = Own<platform::db::DataSource>("DS_TituloPagar", &Q_TituloPagar);
    platform::db::Query& Q_BloqueiaAlteracaoTitulo = Own<platform::db::Query>("Q_BloqueiaAlteracaoTitulo", "Data_Base");

    platform::ui::DBLookupComboBox* Combo_Empresa;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioGroup* RG_Caixa;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::CheckBox* CheckBox2;
    platform::ui::CheckBox* CheckBox3;
    platform::ui::CheckBox* CheckBox4;
    platform::ui::SpeedButton* B_Pesquisa;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_Recibo;
    platform::ui::SpeedButton* b_solicitacao;
    // "Listagem de Títulos a Pagar" over the rows as they stand.
    platform::report::DatasetPipeline ppDBTitulos{Q_TituloPagar};
    platform::report::Report ppRelatorio;

    // "O" while hidden, "T" once shown: only a shown list restricts deletes by origin.
    std::string v_origem = "O";
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0;
    double v_ClienteDevolucao = 0;
    double v_ValorDevolucao = 0;
    bool v_CadastroContrato = false;
    bool titulo = false;
    bool vCapitalGiro = false;
    std::string sql_titulo_pagar;

    void Registra_Log_Talvo(std::string& Log, const std::string& Action, const std::string& Form);
    bool habilitarDataEmissao(platform::db::Dataset& DataSet);
    void InserirTituloPagar(double Id_Titulo_Pagar);
    // The days of the emission window of manual titles.
    int DiasEmissao();

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Enter in the grid moves to its next column, from the last back to the first.
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;
    void B_PrintClick(platform::ui::Component* Sender) override;
    void b_solicitacaoClick(platform::ui::Component* Sender);
    void B_ReciboClick(platform::ui::Component* Sender);
    void B_PesquisaClick(platform::ui::Component* Sender);
    void Combo_EmpresaCloseUp(platform::ui::Component* Sender);
    void CheckBox2Click(platform::ui::Component* Sender);
    void CheckBox4Click(platform::ui::Component* Sender);
    void ComboBox1Change(platform::ui::Component* Sender);

    void Q_TituloPagarBeforeOpen(platform::db::Dataset& DataSet);
    void Q_TituloPagarAfterOpen(platform::db::Dataset& DataSet);
    void Q_TituloPagarAfterInsert(platform::db::Dataset& DataSet);
    void Q_TituloPagarBeforePost(platform::db::Dataset& DataSet);
    void Q_TituloPagarAfterPost(platform::db::Dataset& DataSet);
    void Q_TituloPagarAfterEdit(platform::db::Dataset& DataSet);
    void Q_TituloPagarBeforeDelete(platform::db::Dataset& DataSet);
    void Q_TituloPagarAfterScroll(platform::db::Dataset& DataSet);

    // Opens the query on one title (CHAVE), whatever the state boxes say.
    void AbreTitulo(double Chave);

private:
    // The selected titles under key 0, in selection order; false, with the refusal, when the
    // current row is not among them.
    bool ListaTitulosRecibo();
    void CriaPesquisa();
    void CriaGrade();
    void CriaRelatorio();
    void ParametrosPesquisa();
    void AtivaCriterios(bool Empresa, bool Chave, bool Retorno, const std::string& Aberto, const std::string& Liquidado,
                        const std::string& Vencido);
    void ValoresPesquisa();
    void DefaultsNotaEntrada(platform::db::Dataset& Q);
    void EspeciePadrao(platform::db::Dataset& Q);
    void VerificaMatricula(platform::db::Dataset& Q);
    void VerificaVencimentoFuturo(platform::db::Dataset& Q, platform::db::Dataset& Custos);
    void VerificaFornecedor(platform::db::Dataset& Q);
    void VerificaContrato(platform::db::Dataset& Q);
    void VerificaDataEmissao(platform::db::Dataset& Q);
    void VerificaFavorecido(platform::db::Dataset& Q);
    void OrigensDoFormulario();
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar> F_Titulo_Pagar;
