/*
 * Declares a dialog in which a typed note key and a searched one both end in DBEditnotaExit, the
 * step that fills the four display texts from the note.
 */
#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

// "Detalhe Itens Exportação": one incoming note whose goods an order item exports, over the item
// form's export rows.
class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheProdutoExportacao(platform::ui::Component* AOwner, platform::db::DataSource& Linhas,
                                               std::string AName = "F_DigitacaoPedidoDetalheProdutoExportacao");

    platform::ui::DBEdit* DBEditRE;
    platform::ui::DBEdit* DBEditnota;
    platform::ui::SpeedButton* btnNE;
    platform::ui::DBText* DBTextnfe;
    platform::ui::DBText* DBTextSerie;
    platform::ui::DBText* DBTextDataEntrada;
    platform::ui::DBText* DBTextForn;
    platform::ui::DBEdit* DBEditqtd;

    void btnNEClick();
    void DBEditnotaExit();
    void DBEditnotaKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);

private:
    // Held by reference and not owned: the caller's data source must outlive the dialog, because
    // its edits and texts are bound to it and both note handlers reach the current row through it.
    platform::db::DataSource& linhas_;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalheProdutoExportacao> F_DigitacaoPedidoDetalheProdutoExportacao;
