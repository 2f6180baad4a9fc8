/*
 * Declares the form that turns a set of receivable titles into new ones, plus its refusal messages
 * and the helper that works out a proposed value. The new titles are rows of Q_Titulo_Destino, and
 * DS_Titulo_Destino hands those rows to the detail form, which edits them in place. After the
 * detail form saves a row it calls Total_Titulo here, so the two forms depend on each other
 * through the global reference at the end.
 */
#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Recebimento_Titulo_Conversao {

inline constexpr const char* kDadosInvalidos = "Dados inválidos ! Processo Cancelado.";
inline constexpr const char* kValoresDiferentes =
    "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\rProcessamento Cancelado.";

// The value proposed for the next destination title: what the origins' gross still lacks, never below 0.
double ValorNovoTitulo(double TotalOrigem, double TotalDestino);

}

// "Detalhes Recebimento" of a conversion: the titles replaced above, the new titles below; OK
// records the conversion with its items.
class TF_Recebimento_Titulo_Conversao : public TFilter {
public:
    explicit TF_Recebimento_Titulo_Conversao(platform::ui::Component* AOwner,
                                             std::string AName = "F_Recebimento_Titulo_Conversao");
    ~TF_Recebimento_Titulo_Conversao() override;

    // Declared before DS_Titulo_Destino because members are initialised in declaration order and
    // the data source takes this query's address.
    platform::db::Query& Q_Titulo_Destino = Own<platform::db::Query>("Q_Titulo_Destino", "Data_Base");
    platform::db::UpdateSQL& Upd_Titulo_Destino = Own<platform::db::UpdateSQL>("Upd_Titulo_Destino");
    platform::db::DataSource& DS_Titulo_Destino = Own<platform::db::DataSource>("DS_Titulo_Destino", &Q_Titulo_Destino);

    platform::ui::Label* Label_Cliente;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* b_exclui_origem;
    platform::ui::Label* Label_Total;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::Button* b_adiciona;
    platform::ui::Button* b_modifica;
    platform::ui::Button* b_exclui;
    platform::ui::Button* b_imprime;
    // Ctrl+Del on the origins; Insert, Enter and Ctrl+Del on the destinations.
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::Label* lbTotalTitulo;

    double valor_novo_titulo = 0;

    void AbreDestinos();
    void FormShow(platform::ui::Component* Sender);
    void b_exclui_origemClick(platform::ui::Component* Sender);
    void b_adicionaClick(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);
    void b_excluiClick(platform::ui::Component* Sender);
    void b_imprimeClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    // Public because the detail form calls it after a save, once the base save has returned
    // without an exception.
    void Total_Titulo();
    void Cancelar_Operacao();
    double TotalOrigem();
    double TotalDestino();

private:
    void PreparaDestinos();
    void NovoDestino();
    void GravaConversao();
};

// Must refer to a live form before the detail form is constructed, since that constructor takes
// DS_Titulo_Destino from it.
extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;
