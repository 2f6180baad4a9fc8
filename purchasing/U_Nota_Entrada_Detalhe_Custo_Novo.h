#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace U_Nota_Entrada_Detalhe_Custo_Novo {
inline constexpr const char* kEmpenhoInvalido =
    "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser "
    "um empenho financeiro! Verifique no cadastro de empenho!";
inline constexpr const char* kContaEmpenhoInvalida =
    "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
    "módulo financeiro! Verifique o cadastro de Conta Contábil!";
inline constexpr const char* kObjetoNaoPermitido = "Objeto Custo não cadastrado ou não permitido para o usuário!";
inline constexpr const char* kObjetoInativo = "Objeto de Custo não esta Ativo!!";
inline constexpr const char* kContaInativa = "Conta contábil não cadastrada ou inativa!";
}

// "Detalhes Distribuição Financeira": one row of the purchase invoice's financial distribution.
class TF_Nota_Entrada_Detalhe_Custo_Novo : public TF_DetailGrid2 {
public:
    // Distribuicao: the header's distribution rows; Totais: their balance; Nota: the invoice;
    // ContaContabil: the header's account lookup of a commitment, whose statement the dialog's own lookup takes.
    TF_Nota_Entrada_Detalhe_Custo_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Distribuicao,
                                       platform::db::DataSource& Totais, platform::db::Dataset& Nota,
                                       const platform::db::Query& ContaContabil);
    ~TF_Nota_Entrada_Detalhe_Custo_Novo() override;

    platform::ui::Panel* pnValor;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::Label* lblEmpenho;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* b_empenho;
    platform::ui::DBText* DBTextEmpenho;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_ObjetoCusto;
    platform::ui::DBText* DBTextObjetoCusto;
    platform::ui::Panel* pnContaContabil;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::SpeedButton* b_ContaContabil;
    platform::ui::DBText* DBTextContaContabil;
    platform::ui::DBText* DBTextDistribuido;
    platform::ui::DBText* DBTextADistribuir;

    int plano_contas_unificado = 0;
    bool vchecaFormShow = false;
    double old_conta = 0;
    double new_conta = 0;
    // The commitment's account lookup in its plain form, taken at every showing.
    std::string v_ConsultaConta;
    // The header's related-documents tab is shown and lists documents: the account lookup keeps to their accounts.
    std::function<bool()> ListaDocumentosRelacionados;
    // The row's own account lookup, apart from the header's lookup of the header's commitment.
    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");

    void FormShow(platform::ui::Component* Sender) override;
    // The commitment's ledger account: CONTA and the cost object it dictates, and whether an object may be typed.
    void verifica_conta_contabil(const platform::text::Variant& Empenho);
    // Only the row's account lookup, for the store's checks.
    void AbreContaContabil(const platform::text::Variant& Empenho);
    void b_empenhoClick(platform::ui::Component* Sender);
    void b_ObjetoCustoClick(platform::ui::Component* Sender);
    void b_ContaContabilClick(platform::ui::Component* Sender);
    void DBEdit2Enter(platform::ui::Component* Sender);
    // The exit checks of the commitment, the cost object and the account.
    void DBEdit2Exit(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota_;

    std::string SqlEmpenhos(bool Filtro) const;
    std::vector<std::pair<std::string, platform::text::Variant>> ParametrosEmpenho(
        std::vector<std::pair<std::string, platform::text::Variant>> Parametros) const;

    platform::text::Variant Empresa() const;
    bool Unificado() const { return plano_contas_unificado == 1; }
    bool NotaBloqueada() const;
    // The row is new, or its commitment was changed in the dialog.
    bool EmpenhoMudou() const;
    // More than one cost object is linked to the commitment's account.
    bool ObjetosDaConta() const;
    // The account of the commitment and cost object into CONTA, then its exit check.
    void ProcuraConta();
    [[noreturn]] void Recusa(const char* Mensagem, platform::ui::Control* Campo);
};
