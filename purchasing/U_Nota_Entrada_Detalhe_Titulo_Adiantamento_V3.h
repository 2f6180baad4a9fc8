/*
 * Declares a window tied to one import form for its whole life: the constructor takes that form by
 * reference and the window keeps the reference. The two texts tell the user why a title is
 * refused, either because the note's total is zero or because the titles together exceed it.
 */
#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrids.h"

// A forward declaration is enough, as only references to this type appear below.
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

namespace U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 {

inline constexpr const char* kTotalZero = "Atenção! Não é possível adicionar título, pois o valor total da nota é "
                                          "igual a zero!";
inline constexpr const char* kSomaSuperior = "Atenção! Não é possível adicionar título, pois a somatória dos títulos é "
                                             "superior ao valor total da nota!";

} // namespace U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3

// "Titulo Adiantamento" of the import form: the supplier group's open advances
// chosen into the note's titles.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 : public TF_Single_Form {
public:
    TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(platform::ui::Component* AOwner,
                                                   TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Importacao);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() override;

    // The note's total.
    double rVALOR_TOTAL = 0;
    // A reference, so the constructor has to bind it to an existing source.
    platform::db::DataSource& DS_Titulo_Adiantamento;
    platform::ui::SpeedButton* btnAdicionaVencimento;
    platform::ui::DBGrid* DBGrid1;

    void FormShow(platform::ui::Component* Sender) override;
    void btnAdicionaVencimentoClick(platform::ui::Component* Sender);
    void DBGrid1TitleClick(platform::ui::Column& Column);
    double somaTitulosSelecionados();

private:
    // Not owned; the import form must outlive this window.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Importacao_;
    bool JaNaNota(double SequencialTitulo);
    void AdicionaTitulo();
};
