#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include "platform/text/Variant.h"

#include <string>
#include <vector>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kCfopInexistente = "CFOP inexistente !";
inline constexpr const char* kCfopDentroEstado = "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!";
inline constexpr const char* kCfopExportacao = "Não pode utilizar esta CFOP, pois não é Exportação/Importação !";
inline constexpr const char* kCfopForaEstado = "Não pode utilizar esta CFOP, pois não é Fora do Estado!";
inline constexpr const char* kInformeNatureza = "Informe a Natureza de Operação!";
inline constexpr const char* kSemTributacao = "Não existe Tributação gerada para ser removida!";

inline constexpr const char* kTipoImpostoInvalido = "Tipo imposto inválido !";
inline constexpr const char* kRetencaoObrigatoria =
    "Atenção! É obrigatório informar o Código de Retenção. Por favor verifique.";
inline constexpr const char* kParametrosTituloImposto =
    "Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!";

// The country code of the company's country; 0 without one.
int CodigoPaisEmpresa(const platform::text::Variant& Empresa);
// The column (R.<name>) of the withholding code the tax allows; Null when it allows no such code.
platform::text::Variant RetencaoPermitida(const platform::text::Variant& TipoImposto,
                                          const platform::text::Variant& CodigoRetencao, const char* Coluna);
// True when the base, in cents rounded half to even, is above the invoice total likewise rounded.
bool BaseMaiorQueTotal(double Base, double Total);
// The refusal of such a base, both amounts unrounded.
std::string MensagemBaseMaiorQueTotal(double Base, double Total);
// The missing title parameters' message for the taxes given as "code-description"; empty without any.
std::string MensagemParametrosTitulo(const std::vector<std::string>& Impostos);

// The kind of operation nature a partner's state asks for: "DE" inside the company's state, "EI" abroad, else "FE".
std::string TipoNaturezaExigido(const std::string& UfEmpresa, const std::string& UfParceiro);
// The refusal of a nature of that kind for the partner's state; empty when it fits.
std::string RecusaTipoNatureza(const std::string& UfEmpresa, const std::string& UfParceiro,
                               const std::string& TipoNatureza);

// The tab "Imp&ostos" of the header: the invoice's ICMS/IPI/PIS/COFINS/ISS rows per operation nature.
class AbaTributacao : public platform::ui::Component {
public:
    AbaTributacao(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaTributacao() override;

    platform::db::Query& Q_Grid_Tributacao = Own<platform::db::Query>("Q_Grid_Tributacao", "Data_Base");
    platform::db::UpdateSQL& Upd_Grid_Tributacao = Own<platform::db::UpdateSQL>("Upd_Grid_Tributacao");
    platform::db::DataSource& ds_grid_tributacao =
        Own<platform::db::DataSource>("ds_grid_tributacao", &Q_Grid_Tributacao);

    platform::ui::TabSheet* TabImpostos;
    platform::ui::GroupBox* GrIcmsIpi;
    platform::ui::ComboBox* Edit1;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::Label* Label32;
    platform::ui::SpeedButton* b_gera_tributacao;
    platform::ui::DBGrid* view_Tributacao;
    // Hidden: the grid's popup runs its buttons.
    platform::ui::Panel* pnBotoesTributacao;
    platform::ui::SpeedButton* b_adiciona_tributacao;
    platform::ui::SpeedButton* b_exclui_tributacao;
    platform::ui::PopupMenu* PopupTributacao;
    platform::ui::MenuItem* AdicionaTributacao;
    platform::ui::MenuItem* ExcluiTributacao;

    // " Outros Impostos ": every other tax and the taxes withheld at source, typed.
    platform::db::Query& Q_Outra_Tributacao = Own<platform::db::Query>("Q_Outra_Tributacao", "Data_Base");
    platform::db::UpdateSQL& Upd_Outra_Tributacao = Own<platform::db::UpdateSQL>("Upd_Outra_Tributacao");
    platform::db::DataSource& ds_outra_tributacao =
        Own<platform::db::DataSource>("ds_outra_tributacao", &Q_Outra_Tributacao);
    platform::ui::GroupBox* GrOutrosImpostos;
    platform::ui::DBGrid* view_OutrosImpostos;
    platform::ui::Panel* pnBotoesOutrosImpostos;
    platform::ui::SpeedButton* b_add_tributacao;
    platform::ui::SpeedButton* b_modifica_tributacao;
    platform::ui::SpeedButton* b_del_tributacao;
    platform::ui::PopupMenu* PopupOutrosImpostos;
    platform::ui::MenuItem* AdicionaOutroImposto;
    platform::ui::MenuItem* ModificaOutroImposto;
    platform::ui::MenuItem* ExcluiOutroImposto;

    // The tab shown: an invoice without any tax row gets the generated ones; the combo offers the rows' natures.
    void AbreImpostos();
    void AbreTributacaoIcms();
    void AtualizaTributacao(platform::ui::Component* Sender);
    // "Processar": the generated rows replaced by the items' own; the typed ones stay.
    void b_gera_tributacaoClick(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    // F3 searches the nature.
    void Edit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void view_TributacaoCellClick(platform::ui::Component* Sender);
    // A typed ICMS or IPI row on the tab's nature, in the row dialog.
    void b_adiciona_tributacaoClick(platform::ui::Component* Sender);
    void b_exclui_tributacaoClick(platform::ui::Component* Sender);
    // The grid's pop-up items "Adiciona" and "Exclui".
    void MenuItem1Click(platform::ui::Component* Sender);
    void MenuItem3Click(platform::ui::Component* Sender);
    void Q_Grid_TributacaoAfterInsert(platform::db::Dataset& Q);
    void Q_Grid_TributacaoAfterOpen(platform::db::Dataset& Q);
    void Q_Grid_TributacaoBeforePost(platform::db::Dataset& Q);
    // While the items tab shows only typed rows can be deleted.
    void ds_grid_tributacaoDataChange();
    void b_add_tributacaoClick(platform::ui::Component* Sender);
    void b_modifica_tributacaoClick(platform::ui::Component* Sender);
    void b_del_tributacaoClick(platform::ui::Component* Sender);
    // The other-tax grid: its pop-up items and its double click.
    void Adiciona5Click(platform::ui::Component* Sender);
    void Modifica5Click(platform::ui::Component* Sender);
    void Exclui5Click(platform::ui::Component* Sender);
    void view_OutrosImpostosDblClick(platform::ui::Component* Sender);
    void Q_Outra_TributacaoAfterInsert(platform::db::Dataset& Q);
    // The tax allowed for the country and category, the withholding shown as such, its code allowed, the base
    // within the invoice total.
    void Q_Outra_TributacaoBeforePost(platform::db::Dataset& Q);
    // The entry date's lock by the cost date, then the items' tax rows generated again.
    void Q_Outra_TributacaoAfterPost(platform::db::Dataset& Q);
    void Q_Outra_TributacaoAfterScroll(platform::db::Dataset& Q);
    void Q_Outra_TributacaoAfterOpen(platform::db::Dataset& Q);
    // False, after its message, when a withheld tax that becomes a payable has no title parameters for the
    // invoice's company.
    bool Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada);

private:
    platform::db::Dataset& Nota() const;
    double Sequencial() const;
    double NaturezaDoCombo() const;
    bool ComboEmBranco() const;
    void HabilitaProcessar();
    void AbreGridTributacao();
    void AbreOutraTributacao();
    void CriaOutrosImpostos(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    bool ImpostoPermitido(double TipoImposto);
    void GeraTributacao();
    void RecusaNatureza(const std::string& Mensagem);
    void GravaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
