#pragma once

#include "platform/db/DataType.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// One parameter of the filtered query, handed back to the list window to restore.
struct ParametroFiltro {
    platform::text::Variant Valor;
    std::string Nome;
    platform::db::DataType Tipo = platform::db::DataType::Unknown;
};

// The criteria editor of the older list windows: a WHERE condition composed as text
// and an order list, returned as the new SQL of the list's query.
class TF_FiltroGlobal : public platform::ui::Form {
public:
    explicit TF_FiltroGlobal(platform::ui::Component* AOwner);
    ~TF_FiltroGlobal() override;

    std::string ResultCommand;
    std::vector<ParametroFiltro> ParametersValues;
    int ParametersCount = 0;
    std::string SQL_MAINTABLE;
    std::string CONDICAO_EXTRA;

    platform::db::Query& Query1 = Own<platform::db::Query>("Query1", "Data_Base");

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheet1;
    platform::ui::Label* Label1;
    platform::ui::ListBox* ListFieldWhere;
    platform::ui::Label* Label2;
    platform::ui::Memo* MemoWhere;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::SpeedButton* SpeedButton14;
    platform::ui::SpeedButton* SpeedButton16;
    platform::ui::SpeedButton* SpeedButton13;
    platform::ui::SpeedButton* SpeedButton15;
    platform::ui::SpeedButton* SpeedButton7;
    platform::ui::SpeedButton* SpeedButton11;
    platform::ui::SpeedButton* SpeedButton10;
    platform::ui::SpeedButton* SpeedButton12;
    platform::ui::SpeedButton* SpeedButton9;
    platform::ui::SpeedButton* SpeedButton8;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::SpeedButton* SpeedButton5;
    platform::ui::TabSheet* TabSheet2;
    platform::ui::Label* Label3;
    platform::ui::ListBox* ListFieldOrder;
    platform::ui::Label* Label4;
    // The chosen order, one field per item, " desc" after a descending one.
    platform::ui::ListBox* ListFieldOrderSelect;
    platform::ui::SpeedButton* B_adiciona;
    platform::ui::SpeedButton* B_Remove;
    platform::ui::CheckBox* ckDesc;

    // The new SQL after OK (or at once when Oculto); the query's SQL unchanged after Cancel.
    std::string Filtro(platform::db::Query& MainTable, bool Oculto);

    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void PeriodoClick(platform::ui::Component* Sender);
    void B_adicionaClick(platform::ui::Component* Sender);
    void B_RemoveClick(platform::ui::Component* Sender);

private:
    void Expressao(const std::string& Operador, const std::string& Titulo);
    void ExpressaoLike(platform::ui::SpeedButton& Botao, const std::string& Antes, const std::string& Depois);
    void Acrescenta(const std::string& Texto);
    // The selected field of ListFieldWhere, or nullptr when none is.
    const platform::db::Field* CampoSelecionado() const;
    std::string FormataValorCriterio(const platform::db::Field& Campo, const std::string& Valor) const;
    // Builds and tests the new SQL; false (after the message) when it does not pass.
    bool Aplica();

    platform::db::Query* MTable = nullptr;
    std::string StrWhere;
};

namespace C_FiltroGlobal {

// A typed criterion is only a condition: no statement separator, no line comment,
// every comment, quote and parenthesis closed, and no ")" that leaves the condition.
bool CriterioSomenteCondicao(const std::string& Criterio);
// The items joined by commas, an item with a blank, a comma or a double quote in
// double quotes with its inner double quotes doubled.
std::string CommaText(const std::vector<std::string>& Itens);
// "NOME desc" quoted as a whole becomes "NOME" desc.
std::string AjustaOrdemDecrescente(std::string Ordem);

}
