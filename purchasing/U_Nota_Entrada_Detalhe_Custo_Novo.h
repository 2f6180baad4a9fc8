#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

inline constexpr const char* kContaNaoPermitidaDistribuicao =
    "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
    "módulo financeiro! Verifique o cadastro de Conta Contábil!";
inline constexpr const char* kEmpenhoNaoPermitidoDistribuicao =
    "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser "
    "um empenho financeiro! Verifique no cadastro de empenho!";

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
    platform::ui::SpeedButton* b_empenho;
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
    // The commitments the row may take: with the unified chart the financial leaf accounts of the company that
    // fit the invoice's reference kind, otherwise those booked to a cost object of the user.
    void b_empenhoClick(platform::ui::Component* Sender);

private:
    std::vector<std::string> EmpenhosPermitidos(const std::string& Colunas) const;
    std::vector<std::pair<std::string, platform::text::Variant>> ParametrosEmpenho() const;

    platform::db::Dataset& Nota_;
};
