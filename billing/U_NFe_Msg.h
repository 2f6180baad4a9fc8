/*
 * Declares a dialog that takes a list of requested notes through preencher_grid and holds an
 * in-memory table with its data source, a grid and a group with a hint memo.
 */
#pragma once

#include "billing/U_NFe.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

// The notes for which no NF-e text was generated, with a hint on the usual causes.
class TF_NFe_Msg : public platform::ui::Form {
public:
    explicit TF_NFe_Msg(platform::ui::Component* AOwner, std::string AName = "F_NFe_Msg");
    ~TF_NFe_Msg() override;

    platform::ui::Label* Label1;
    // The table and its data source are built before the constructor body runs, owned by this
    // form; the control pointers have no value until they are assigned.
    platform::db::MemTable* Tabela = new platform::db::MemTable(this, "Tabela");
    platform::db::DataSource* DS_Tabela = new platform::db::DataSource(this, "DS_Tabela");
    platform::ui::DBGrid* StringGrid1;
    platform::ui::BitBtn* BitBtn_Dica;
    platform::ui::BitBtn* BitBtn_Ok;
    platform::ui::GroupBox* GroupBox_Dica;
    platform::ui::Memo* Memo_Dica;

    void preencher_grid(const std::vector<U_NFe::NotaSolicitada>& Linhas, int Quantidade);
    void FormShow(platform::ui::Component* Sender);
    void BitBtn_DicaClick(platform::ui::Component* Sender);
    void BitBtn_OkClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_NFe_Msg> F_NFe_Msg;
