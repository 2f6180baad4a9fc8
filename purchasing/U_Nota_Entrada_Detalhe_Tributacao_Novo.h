#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// "Nota Entrada Tributação Detalhe ": one ICMS/IPI row of the purchase invoice's tax grid.
class TF_Nota_Entrada_Detalhe_Tributacao_Novo : public TF_DetailGrid2 {
public:
    // Tributacao: the header's tax grid; Nota: the invoice; Natureza: the tab's nature, whose observations a new
    // row takes.
    TF_Nota_Entrada_Detalhe_Tributacao_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Tributacao,
                                            platform::db::Dataset& Nota, const platform::ui::ComboBox& Natureza);
    ~TF_Nota_Entrada_Detalhe_Tributacao_Novo() override;

    platform::ui::Panel* PnlTributacao;
    platform::ui::DBRadioGroup* rtipoimposto;
    platform::ui::DBRadioGroup* rtipotributacao;
    platform::ui::DBEdit* edtBaseCalculo;
    platform::ui::DBEdit* edtAliquota;
    platform::ui::DBEdit* edtImpostoCreditado;
    platform::ui::DBEdit* edtAliquotaCorrespondente;
    platform::ui::DBMemo* memoObservacoes;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    // Which fields the row may change: a typed row of a goods invoice takes only exempt or other kinds.
    void AplicaRegrasCampos();
    // Leaving the kind of a new row: the nature's observation for the tax and kind.
    void rtipotributacaoExit(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota_;
    const platform::ui::ComboBox& Natureza_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Tributacao_Novo> F_Nota_Entrada_Detalhe_Tributacao_Novo;
