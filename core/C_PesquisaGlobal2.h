#pragma once

#include "core/C_PesquisaGlobal.h"

#include <string>
#include <utility>
#include <vector>

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// A shared search dialog, one instance from the library's start to its exit: it
// wraps the caller's SQL so that the user can filter any column with an operator.
class TF_PesquisaGlobal2 : public platform::ui::Form {
public:
    explicit TF_PesquisaGlobal2(platform::ui::Component* AOwner);
    ~TF_PesquisaGlobal2() override;

    platform::db::Query& Query = Own<platform::db::Query>("Query", "Data_Base");
    platform::db::DataSource& DataSource1 = Own<platform::db::DataSource>("DataSource1", &Query);

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::Panel* Panel1;
    platform::ui::SpeedButton* B_Pesquisa;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioButton* RadioMaiuscula;
    platform::ui::RadioButton* RadioMinuscula;
    platform::ui::RadioButton* RadioIdentico;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Pesquisar1;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Localizar1;

    // The value of the column ResultField (1-based) of the chosen row after OK, else Null.
    platform::text::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style);
    // The same with values bound to the statement's parameters, kept through every search and sort.
    platform::text::Variant Open(const std::string& SQL,
                                 const std::vector<std::pair<std::string, platform::text::Variant>>& Params,
                                 int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void FormShow(platform::ui::Component* Sender);
    void B_PesquisaClick(platform::ui::Component* Sender);
    void Localizar1Click(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
    void DBGrid1TitleClick(platform::ui::DBGrid& Grid, platform::ui::Column& Column);
};

extern platform::ui::ComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// The SQL edits the operator search dialogs share.
namespace C_PesquisaGlobal2 {

enum class Caixa { Maiusculas, Minusculas, Identico };

// The field list, the operator list, the word and the case modes on the search panel.
struct PainelOperador {
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioButton* RadioMaiuscula;
    platform::ui::RadioButton* RadioMinuscula;
    platform::ui::RadioButton* RadioIdentico;
};
PainelOperador CriaPainelOperador(platform::ui::Form& Dialogo, platform::ui::Panel* Painel,
                                  std::vector<std::string> Operadores);
// The WHERE line from the panel's field, case mode, operator and word.
std::string CondicaoPainel(const PainelOperador& Painel);

// The caller's SQL as a sub-select followed by the WHERE and ORDER BY markers.
void EmbrulhaSQL(platform::db::Query& Query, const std::string& SQL, const std::string& Cabecalho,
                 const std::string& Rodape);
// "Contendo", "Iniciado" and "Finalizado" as LIKE patterns, any other operator as itself;
// the value always as a quoted literal.
std::string Predicado(const std::string& Operador, const std::string& Valor);
// The line "WHERE " + the column expression by the case mode + the predicate.
std::string CondicaoPalavra(const std::string& Campo, Caixa Modo, const std::string& Operador,
                            const std::string& Palavra);
// Replaces whatever lies between the last WHERE and ORDER BY markers by the marker and the condition.
void PoeCondicao(platform::db::Query& Query, const std::string& Condicao);
// Replaces the last ORDER BY marker and what follows by the marker and the order by the field.
void OrdenaPorCampo(platform::db::Query& Query, const std::string& Campo);
// The field names of the open query.
std::vector<std::string> NomesCampos(const platform::db::Dataset& DataSet);
Caixa CaixaEscolhida(const platform::ui::RadioButton& Minuscula, const platform::ui::RadioButton& Identico);

}
