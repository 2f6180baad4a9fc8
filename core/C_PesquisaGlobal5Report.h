#pragma once

#include "core/C_PesquisaGlobal2.h"
#include "platform/db/UpdateSQL.h"

#include <optional>
#include <string>
#include <vector>

// What the caller sets before each call of the multi-select search; reset after it.
struct TParametrosPesquisa {
    std::string Sql;
    // 1-based, among the caller's data columns (a leading SEL column not counted).
    platform::text::Variant ResultField{1};
    platform::text::Variant DefaultField{2};
    platform::text::Variant DefaultOperator{3};
    // The column holding 1 for an active row and 0 for an inactive one; empty when none.
    std::string nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// A shared search dialog, one instance from the library's start to its exit: as the
// third one, with an active/inactive filter and rows the user may tick, returned as texts.
class TF_PesquisaGlobal5Report : public platform::ui::Form {
public:
    explicit TF_PesquisaGlobal5Report(platform::ui::Component* AOwner);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // The ticks stay in the cache: the update object has no statements and is never applied.
    platform::db::Query& Query = Own<platform::db::Query>("Query", "Data_Base");
    platform::db::UpdateSQL& UpdateSQL1 = Own<platform::db::UpdateSQL>("UpdateSQL1");
    platform::db::DataSource& DataSource1 = Own<platform::db::DataSource>("DataSource1", &Query);

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::SpeedButton* ToolButton1;
    platform::ui::SpeedButton* B_Localiza;
    platform::ui::Panel* Panel1;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioButton* RadioMaiuscula;
    platform::ui::RadioButton* RadioMinuscula;
    platform::ui::RadioButton* RadioIdentico;
    platform::ui::Panel* pnlAtivo;
    platform::ui::CheckBox* chkAtivos;
    platform::ui::CheckBox* chkInativos;
    platform::ui::Panel* pnlMultiplasSelecao;
    platform::ui::SpeedButton* b_SelecionarTodos;
    platform::ui::SpeedButton* b_DesmarcarTodos;
    platform::ui::SpeedButton* b_InverterSelecao;
    // The view: the tick column first with multiple selection, then at most nine data
    // columns, and the hidden column of the active flag.
    platform::ui::DBGrid* cxGrid1DBTableView1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Localizar1;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Localizar2;

    // The chosen values as texts after OK, nothing after Cancel; the parameters are
    // reset either way, and a failure reaches the caller after the reset.
    std::optional<std::vector<std::string>> Open();

    void FormShow(platform::ui::Component* Sender);
    void Word_SearchChange(platform::ui::Component* Sender);
    void B_LocalizaClick(platform::ui::Component* Sender);
    void Localizar2Click(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
    void chkAtivosClick(platform::ui::Component* Sender);
    void cxGrid1DBTableView1DblClick(platform::ui::Component* Sender);
    platform::ui::RowStyle cxGrid1DBTableView1RowColor(platform::ui::DBGrid& Grid, platform::db::Dataset& Linha);
    void b_SelecionarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void b_InverterSelecaoClick(platform::ui::Component* Sender);

private:
    void MontaSQL();
    void LigaColunas();
    std::vector<std::string> Resultado();
    // Sets SEL of every row from its current value, keeping the current row.
    void MarcaTodos(int (*Novo)(int Atual));

    bool MostrandoForm = false;
};

extern platform::ui::ComponentRef<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace C_PesquisaGlobal5Report {

// The line that continues the WHERE with the active situations ticked.
std::string CondicaoSituacao(const std::string& Campo, bool Ativos, bool Inativos);

}
