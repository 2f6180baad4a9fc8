#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace U_Nota_Entrada_Detalhe_Titulo_Adiantamento {

inline constexpr const char* kSelecioneTitulos = "ATENÇÃO: É necessário selecionar o(s) Titulo(s) !";
// The refusal of an advance not yet settled.
std::string AdiantamentoNaoLiquidado(const std::string& NumeroTitulo);
// The lines of a statement put together from its parts.
std::vector<std::string> Junta(std::initializer_list<std::vector<std::string>> Partes);
// The select columns VALOR_ABERTO (what is left of an advance title T, advance AF) and RESSARCIMENTO_ABERTO (its
// receivables still open).
std::vector<std::string> ValoresAdiantamento();
// The titles T with their supplier F and their advance AF.
std::vector<std::string> TitulosComAdiantamento();
// Advance and contract titles of the supplier's group (:CGC_FORNECEDOR) and the company's group (:CODIGO_EMPRESA).
std::vector<std::string> AdiantamentosDoGrupo();
// The advance grid's columns, sorted by a title click.
void DefineGradeAdiantamentos(platform::ui::DBGrid& Grade);
// The order column only while some advance names an order; the list left on its first row.
void MostraColunaOrdem(platform::ui::DBGrid& Grade, platform::db::Dataset& Adiantamentos);

}

// "Titulo Adiantamento": the supplier's open advance and contract titles, linked to the invoice once settled.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento : public TF_Single_Form {
public:
    // Vinculou runs after titles were linked (the header reopens its payables).
    TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(platform::ui::Component* AOwner, double SequencialNotaEntrada,
                                                double ValorTotal, const platform::text::Variant& CgcFornecedor,
                                                const platform::text::Variant& CodigoEmpresa,
                                                std::function<void()> Vinculou);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() override;

    platform::db::Query& Q_Titulo_Adiantamento = Own<platform::db::Query>("Q_Titulo_Adiantamento", "Data_Base");
    platform::db::DataSource& DS_Titulo_Adiantamento =
        Own<platform::db::DataSource>("DS_Titulo_Adiantamento", &Q_Titulo_Adiantamento);
    platform::ui::SpeedButton* b_adiciona;
    platform::ui::DBGrid* DBGrid1;

    void AbreAdiantamentos();
    void FormShow(platform::ui::Component* Sender) override;
    void b_adicionaClick(platform::ui::Component* Sender);

private:
    double SequencialNotaEntrada_;
    double ValorTotal_;
    platform::text::Variant CgcFornecedor_;
    platform::text::Variant CodigoEmpresa_;
    std::function<void()> Vinculou_;
};
