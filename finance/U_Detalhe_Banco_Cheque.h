#pragma once

#include "core/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_Detalhe_Banco_Cheque {

// One element of the sample cheque: its button, its dialog and the bank columns it edits.
struct ElementoCheque {
    const char* Botao;
    const char* Dialogo;
    const char* Titulo;
    const char* Linha;
    const char* Coluna;
};
const std::vector<ElementoCheque>& ElementosCheque();

}

// The position dialogs of the cheque page: "Linha" and "Coluna" of one element on the bank
// row; the year adds its width, the due date its text.
class TF_Detalhe_Banco_Cheque : public TF_Global_Form {
public:
    TF_Detalhe_Banco_Cheque(platform::ui::Component* AOwner, const U_Detalhe_Banco_Cheque::ElementoCheque& Elemento,
                            platform::db::DataSource& DS_Banco);

    platform::ui::DBEdit* SpinLinha;
    platform::ui::DBEdit* SpinColuna;
    platform::ui::DBLookupComboBox* DBLookup_Caracteres = nullptr;
    platform::ui::DBEdit* DBEdit_Descricao = nullptr;
    platform::ui::SpeedButton* B_Sair;
    platform::db::MemTable Q_Caracteres{"Q_Caracteres"};
    platform::db::DataSource DS_Caracteres{&Q_Caracteres};

    void FormShow(platform::ui::Component* Sender);
    void B_SairClick(platform::ui::Component* Sender) override;
};
