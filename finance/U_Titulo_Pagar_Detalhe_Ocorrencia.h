#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_Form5.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe_Ocorrencia {

// The refusal of a kind the user may not use, with the kind's description.
std::string SemPermissao(const std::string& Usuario, const std::string& Descricao);

}

// "Detalhes Ocorrências": one occurrence of the payable record form's history.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(platform::ui::Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;

    TF_Titulo_Pagar_Detalhe& Titulo;

    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_ocorrencia;
    platform::ui::DBText* DBText1;
    platform::ui::MaskEdit* edtComplemento;
    platform::ui::DBMemo* DBMemo1;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void b_ocorrenciaClick(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void edtComplementoChange(platform::ui::Component* Sender);

private:
    platform::db::Query& Linha();
    // The complement field open (white) or closed in a colour.
    void Complemento(bool Aberto, platform::ui::TColor Cor = platform::ui::clWindow);
    void PoeComplemento(const std::string& Texto);
};

// "Observação": an occurrence's observation, read only.
class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Ocorrencia(platform::ui::Component* AOwner);

    platform::ui::Memo* mObservacao;
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Titulo_Pagar_Detalhe_Ocorrencia;
