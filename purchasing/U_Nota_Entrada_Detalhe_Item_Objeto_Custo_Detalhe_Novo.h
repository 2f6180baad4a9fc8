#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo {

inline constexpr const char* kSemSaldo = "Não há mais Saldo a ser Distribuído!!!";
inline constexpr const char* kContaMaterial =
    "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo famila deste "
    "material! Verifique o cadastro de Conta Contábil!";
inline constexpr const char* kContaFinanceiro =
    "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
    "módulo financeiro! Verifique o cadastro de Conta Contábil!";
inline constexpr const char* kEmpenhoUsuario =
    "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser um "
    "empenho financeiro! Verifique no cadastro de empenho!";
inline constexpr const char* kObjetoCusto =
    "Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!";
inline constexpr const char* kBemNaoLocalizado = "ATENÇÃO: O Bem não foi localizado !";
inline constexpr const char* kBemInativo = "ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!";
inline constexpr const char* kInformarBem = "É Necessário Infromar o Bem!";
inline constexpr const char* kOrdemFrotaNaoLocalizada = "ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique.";
// The checks of a stored row.
inline constexpr const char* kValorMaiorQueSaldo = "Valor maior que saldo a ser Distribuído!!!";
inline constexpr const char* kPatrimonioObrigatorio = "É obrigatório a escolha um patrimônio.!";
inline constexpr const char* kBemBaixado =
    "OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique.";
inline constexpr const char* kObjetoComBemBaixado =
    "OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. Por favor "
    "verifique.";
inline constexpr const char* kObjetoNaoPermitidoConta =
    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
inline constexpr const char* kContaInvalida =
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ";
inline constexpr const char* kCombustivel =
    "O Material pertence a um Grupo da Família combustível. \nOs campos Quantidade e KM Atual são obrigatórios!";
inline constexpr const char* kOrdemServicoObrigatoria =
    "Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!";
inline constexpr const char* kQuantidadeOrdemObrigatoria =
    "Atenção! A categoria exige que seja informada a quantidade executada da ordem de serviço na distribuição "
    "financeira do item!";
inline constexpr const char* kOrdemDasOrdensCompra =
    "Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item que esteja "
    "relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!";

// Which commitments a row may take: the material's for direct application, the company's leaf accounts with
// the unified chart, else those of the user's cost objects.
enum class CasoEmpenho { AplicacaoDireta = 1, PlanoUnificado = 2, ObjetoUsuario = 3 };
CasoEmpenho CasoDoEmpenho(bool AplicacaoDireta, int PlanoContasUnificado);

// The invoice-kind restriction on a ledger account column: by the invoice's referenciada value 1 the cost
// accounts of its related invoices, 2 the stock-expense account of the material's group (for the company, and
// with Filiais also for a company it is a branch of); nothing otherwise. Binds :NOTA, :MATERIAL, :EMPRESA.
std::vector<std::string> RestricaoReferenciada(int Referenciada, const std::string& ColunaConta, bool Filiais);

// The commitment selection of a case, filtered by the search word (:WordSearch) or by one code (:CODIGO).
// Binds :MATERIAL, :EMPRESA and :NOTA as the case needs.
std::vector<std::string> SelecaoEmpenhos(CasoEmpenho Caso, int Referenciada, bool PorCodigo);

// The amounts of CalculaTotais: the item's base less the invoice discount share, what is distributed with the
// amount added, and the rest; each rounded to cents, halves to even.
struct Totais {
    double distribuido = 0;
    double resto = 0;
};
Totais CalculaTotais(double Descontos, double TotalProdutos, double ValorTotal, double ValorMercadoria,
                     double Gravado, double Valor);

}

// "Detalhes da Distribuição Financeira": one row of the item's financial distribution, on the item form's rows.
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(platform::ui::Component* AOwner,
                                                          TF_Nota_Entrada_Detalhe_Item_Novo& Item,
                                                          TF_Nota_Entrada_Detalhe_Novo& Cabecalho);
    ~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo() override;

    platform::db::Query& Q_INFORMAR_EQUIPAMENTO = Own<platform::db::Query>("Q_INFORMAR_EQUIPAMENTO", "Data_Base");
    platform::db::Query& Q_ObjCusto = Own<platform::db::Query>("Q_ObjCusto", "Data_Base");

    platform::ui::Panel* PNtopo;
    platform::ui::DBText* DBTextDistribuido;
    platform::ui::DBText* DBTextADistribuir;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::Label* lblObjetoCusto;
    platform::ui::Label* lblBem;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* b_empenho;
    platform::ui::DBText* DBTextEmpenho;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_objeto_custo;
    platform::ui::DBText* DBTextObjetoCusto;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::SpeedButton* b_equipamento;
    platform::ui::DBText* DBTextBem;
    platform::ui::GroupBox* gpbFrotas;
    platform::ui::DBEdit* edtQuantidadeComb;
    platform::ui::DBEdit* edtKMAtual;
    platform::ui::GroupBox* grpManutencaoIndustrial;
    platform::ui::DBEdit* DBEditQTOS;
    platform::ui::DBEdit* DBEditNROS;
    platform::ui::SpeedButton* b_pesquisaOrdemServicoFrotas;
    platform::ui::GroupBox* gpOrdemServicoFrotas;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::SpeedButton* b_OrdemServicoFrotas;

    int plano_contas_unificado = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    // A new row starts at the balance of the stored rows.
    void Novo() override;
    void verifica_conta_contabil(const platform::text::Variant& codigo_empenho);
    void Atualiza_Valores();
    void b_empenhoClick(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void b_objeto_custoClick(platform::ui::Component* Sender);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void b_equipamentoClick(platform::ui::Component* Sender);
    void DBEdit4Exit(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);
    void b_pesquisaOrdemServicoFrotasClick(platform::ui::Component* Sender);
    void DBEditNROSExit(platform::ui::Component* Sender);
    void b_OrdemServicoFrotasClick(platform::ui::Component* Sender);
    void DBEdit6Exit(platform::ui::Component* Sender);
    // F3 in a code edit presses its search button while it is enabled.
    void DBEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit2KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit4KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit6KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEditNROSKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    double CalculaTotais(double& Resto, double Valor);
    // The asset row shows (the category asks for equipment).
    bool InformaEquipamento() const;
    U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CasoEmpenho Caso() const;
    // The invoice's kind for the account restrictions: 1 refers to other invoices, 2 stock expense.
    int Referenciada() const;
    void ParametrosEmpenho(platform::db::Query& Q) const;

private:
    platform::db::Dataset& Linha() const;
    platform::text::Variant Nota(const char* Coluna) const;
    [[noreturn]] void Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo, platform::ui::Control* Foco);
    void ParametrosObjeto(platform::db::Query& Q) const;
    std::vector<std::string> SelecaoObjetos(bool PorCodigo) const;
    void LayoutDestino(bool ComBem);
    void MostraOrdemServico(const std::string& Tipo);
    // The row's fleet order, choosing or typed, needs its asset.
    void ExigeBem();
    void TravaDespesa(bool Trava);

    TF_Nota_Entrada_Detalhe_Item_Novo& Item_;
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
};
