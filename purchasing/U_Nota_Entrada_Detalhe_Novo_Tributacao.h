#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kCfopInexistente = "CFOP inexistente !";
inline constexpr const char* kCfopDentroEstado = "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!";
inline constexpr const char* kCfopExportacao = "Não pode utilizar esta CFOP, pois não é Exportação/Importação !";
inline constexpr const char* kCfopForaEstado = "Não pode utilizar esta CFOP, pois não é Fora do Estado!";
inline constexpr const char* kInformeNatureza = "Informe a Natureza de Operação!";
inline constexpr const char* kSemTributacao = "Não existe Tributação gerada para ser removida!";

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

    // The tab shown: an invoice without any tax row gets the generated ones; the combo offers the rows' natures.
    void AbreImpostos();
    void AtualizaTributacao(platform::ui::Component* Sender);
    // "Processar": the generated rows replaced by the items' own; the typed ones stay.
    void b_gera_tributacaoClick(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void view_TributacaoCellClick(platform::ui::Component* Sender);
    // A typed ICMS or IPI row on the tab's nature, in the row dialog.
    void b_adiciona_tributacaoClick(platform::ui::Component* Sender);
    void b_exclui_tributacaoClick(platform::ui::Component* Sender);
    void Q_Grid_TributacaoAfterInsert(platform::db::Dataset& Q);
    void Q_Grid_TributacaoBeforePost(platform::db::Dataset& Q);
    // While the items tab shows only typed rows can be deleted.
    void ds_grid_tributacaoDataChange();

private:
    platform::db::Dataset& Nota() const;
    double Sequencial() const;
    double NaturezaDoCombo() const;
    bool ComboEmBranco() const;
    void HabilitaProcessar();
    void AbreGridTributacao();
    void GeraTributacao();
    void RecusaNatureza(const std::string& Mensagem);
    void GravaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
