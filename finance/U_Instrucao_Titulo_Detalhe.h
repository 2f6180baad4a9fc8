#pragma once

#include "core/C_Filter.h"
#include "platform/ui/DBCtrls.h"

#include <string>

namespace U_Instrucao_Titulo_Detalhe {

inline constexpr const char* kDataInvalida = "Data inválida. Por favor, verifique!";
inline constexpr const char* kNegativo = "Não são permitidos valores negativos!";

// The refusal of a complement of the given kind ('D' a date, 'N' a number not below 0), null when accepted.
// A text that is no number raises the conversion error.
const char* ConfereComplemento(char Tipo, const std::string& Complemento);

}

class TF_Instrucao_Titulo;

// "Detalhes Instrução": complement, date and observation of the instruction row being added.
class TF_Instrucao_Titulo_Detalhe : public TFilter {
public:
    explicit TF_Instrucao_Titulo_Detalhe(platform::ui::Component* AOwner,
                                         std::string AName = "F_Instrucao_Titulo_Detalhe");

    platform::ui::DBEdit* DBEdit_Complemento;
    platform::ui::DBEdit* DBEdit_Data;
    platform::ui::DBMemo* DBMemo_Observacao;
    platform::ui::PopupMenu* PopupMenu1;

    void FormShow(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;

private:
    TF_Instrucao_Titulo& Instrucoes() const;
};
