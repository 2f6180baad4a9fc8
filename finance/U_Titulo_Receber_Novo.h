#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_EntryGrid2.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

namespace U_Titulo_Receber_Novo {

// The outgoing note a billing title belongs to.
struct NotaTitulo {
    platform::text::Variant sequencial_nota_saida;
    platform::text::Variant sequencial_pedido;
};
// Installed by billing: the invoiced-notes window's current note while that window exists.
extern platform::component::Hook<std::optional<NotaTitulo>()> NotaFaturadaAtual;
// Installed by billing: whether the invoice edit window exists (titles then come from billing).
extern platform::component::Hook<bool()> EdicaoNotaExiste;

inline constexpr const char* kOrigemFaturamento = "Não é possível incluir títulos com a Origem Faturamento!";

// The origin codes of the detail form's choice, in its order.
inline constexpr const char* kOrigens = "DPFTAO";

}

class TF_Titulo_Receber_Novo_Detalhe;

// "Títulos a Receber": the receivable titles of a company; creates the detail form.
class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Receber_Novo(platform::ui::Component* AOwner, std::string AName = "F_Titulo_Receber_Novo");
    ~TF_Titulo_Receber_Novo() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::Query& Q_Titulo_Receber = Own<platform::db::Query>("Q_Titulo_Receber", "Data_Base");
    platform::db::UpdateSQL& Upd_Titulo_Receber = Own<platform::db::UpdateSQL>("Upd_Titulo_Receber");
    platform::db::DataSource& DS_Titulo_Receber = Own<platform::db::DataSource>("DS_Titulo_Receber", &Q_Titulo_Receber);
    platform::ui::DBGrid* DBGrid1;

    // False for titles that come from billing.
    bool avulsa = true;

    // The slip dialog's choices, kept for the next titles of a batch.
    std::string ImprimeVisualiza;
    platform::text::DateTime ImpressaoBoletoDataBase{};
    std::string ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    platform::ui::SpeedButton* b_boleto;
    platform::ui::SpeedButton* b_divergencia;
    platform::ui::SpeedButton* b_complementar;

    // One message row for the title in its inconsistency list.
    void InsereInconsistencia(const std::string& Mensagem, double SequencialTitulo);
    void b_boletoClick(platform::ui::Component* Sender);
    // The divergences of the slip configurations' last checks.
    void b_divergenciaClick(platform::ui::Component* Sender);
    void b_complementarClick(platform::ui::Component* Sender);

    void FormCreate(platform::ui::Component* Sender) override;
    void Q_Titulo_ReceberAfterInsert(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberBeforePost(platform::db::Dataset& DataSet);
    void Q_Titulo_ReceberAfterPost(platform::db::Dataset& DataSet);
};

// "Detalhes do Título a Receber": the list form's current title.
class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
public:
    TF_Titulo_Receber_Novo_Detalhe(platform::ui::Component* AOwner, TF_Titulo_Receber_Novo& ALista,
                                   std::string AName = "F_Titulo_Receber_Novo_Detalhe");
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    platform::ui::DBEdit* DBE_Numero_Titulo;
    platform::ui::DBEdit* DBE_Data_Emissao;
    platform::ui::DBEdit* DBE_Data_Vencimento;
    platform::ui::DBEdit* DBE_Valor;
    platform::ui::DBEdit* DBE_Representante;
    platform::ui::DBEdit* DBE_Especie_Cobranca;
    platform::ui::RadioGroup* RG_Origem;

    // The slip dialog was shown in the current batch.
    bool vMostrouTelaImpressaoBoleto = false;
    // The generation form's homologation flag of the last slip.
    bool vErroHomologacao = false;
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    // The stored slips of the current title.
    platform::db::Query& qryTituloReceberBoleto = Own<platform::db::Query>("qryTituloReceberBoleto", "Data_Base");
    platform::db::Query& Q_ParametrosVenda = Own<platform::db::Query>("Q_ParametrosVenda", "Data_Base");
    // The cost-object entry of the title is needed (its account asks for a cost centre).
    bool possuiCentroCusto = false;
    void verifica_conta_contabil(double ContaContabil);

    void FormShow(platform::ui::Component* Sender) override;
    void RG_OrigemClick(platform::ui::Component* Sender);

private:
    TF_Titulo_Receber_Novo& Lista;
};

extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;
extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;
