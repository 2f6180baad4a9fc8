#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Detalhe_Banco_Cheque;

namespace U_Detalhe_Banco_Cheque {

// One element of the sample cheque: its button, its dialog and the bank columns it edits.
struct ElementoCheque {
    const char* Botao;
    const char* Dialogo;
    const char* Titulo;
    const char* Linha;
    const char* Coluna;
    // Makes the element's own dialog, owned by AOwner, on the bank row.
    TF_Detalhe_Banco_Cheque* (*Cria)(platform::ui::Component* AOwner, const ElementoCheque& Elemento,
                                     platform::db::DataSource& DS_Banco);
};
const std::vector<ElementoCheque>& ElementosCheque();

}

// The position dialogs of the cheque page: "Linha" and "Coluna" of one element on the bank
// row; the year adds its width, the due date its text.
class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
public:
    TF_Detalhe_Banco_Cheque(platform::ui::Component* AOwner, const U_Detalhe_Banco_Cheque::ElementoCheque& Elemento,
                            platform::db::DataSource& DS_Banco);

    platform::ui::DBEdit* SpinLinha;
    platform::ui::DBEdit* SpinColuna;
    platform::ui::DBLookupComboBox* DBLookup_Caracteres = nullptr;
    platform::ui::DBEdit* DBEdit_Descricao = nullptr;
    platform::db::MemTable Q_Caracteres{"Q_Caracteres"};
    platform::db::DataSource DS_Caracteres{&Q_Caracteres};

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
};

// The family's seven dialogs, one per element of the sample cheque.
#define TALVO_DIALOGO_CHEQUE(Classe)                                     \
    class Classe : public TF_Detalhe_Banco_Cheque {                      \
    public:                                                              \
        using TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque;          \
    }
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Data);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Ano);
TALVO_DIALOGO_CHEQUE(TF_Detalhe_Banco_Cheque_Vencimento);
#undef TALVO_DIALOGO_CHEQUE
