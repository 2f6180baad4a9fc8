#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

// "Detalhes Distribuição Financeira": one row of the purchase invoice's financial distribution.
class TF_Nota_Entrada_Detalhe_Custo_Novo : public TF_DetailGrid2 {
public:
    // Distribuicao: the header's distribution rows; Totais: their balance; Nota: the invoice.
    TF_Nota_Entrada_Detalhe_Custo_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Distribuicao,
                                       platform::db::DataSource& Totais, platform::db::Dataset& Nota);
    ~TF_Nota_Entrada_Detalhe_Custo_Novo() override;

    platform::ui::DBEdit* DBEdit4;
    platform::ui::Label* lblEmpenho;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBText* DBTextEmpenho;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBText* DBTextObjetoCusto;
    platform::ui::Panel* pnContaContabil;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::DBText* DBTextContaContabil;
    platform::ui::DBText* DBTextDistribuido;
    platform::ui::DBText* DBTextADistribuir;

    int plano_contas_unificado = 0;
    bool vchecaFormShow = false;

    void FormShow(platform::ui::Component* Sender) override;
    // The names of the commitment, cost object and account typed.
    void DBEdit2Exit(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota_;
};
