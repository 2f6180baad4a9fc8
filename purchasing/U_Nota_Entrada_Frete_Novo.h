#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Nota_Entrada_Frete_Novo {

// The warning of a number the supplier has on several invoices of the company.
std::string MensagemVariasNotas(int Numero);

}

// "Rateio de Frete": links the freight invoice being edited to one goods invoice, named by its supplier and number.
class TF_Nota_Entrada_Frete_Novo : public TF_DetailGrid2 {
public:
    // Frete: the header's links; Nota: the freight invoice, whose company every search takes.
    TF_Nota_Entrada_Frete_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Frete,
                               platform::db::Dataset& Nota);
    ~TF_Nota_Entrada_Frete_Novo() override;

    platform::ui::DBEdit* DBEdtFornecedor;
    platform::ui::SpeedButton* B_Fornecedor;
    platform::ui::DBText* DBTextRazaoSocial;
    platform::ui::DBEdit* DBEdtNotaEntrada;
    platform::ui::SpeedButton* B_NotaEntrada;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_FornecedorClick(platform::ui::Component* Sender);
    void DBEdtFornecedorExit(platform::ui::Component* Sender);
    void B_NotaEntradaClick(platform::ui::Component* Sender);
    // The goods invoice of the typed supplier and number, into the row's SEQUENCIAL_NOTA_ENTRADA.
    void ObtemSequencialNota();

private:
    void Abertura();

    platform::db::Dataset& Nota_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Frete_Novo> F_Nota_Entrada_Frete_Novo;
