#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;

// Set by the supplier-XML import once it has written an invoice and hands it to the header.
extern bool NotaAbertaPelaImportacao;

// "Detalhes Nota Entrada": edits the current row of the list's record.
class TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Novo(platform::ui::Component* AOwner, TF_Nota_Entrada_Novo& Lista);
    ~TF_Nota_Entrada_Detalhe_Novo() override;

    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");
    platform::db::Query& qryOrdCompAnimais = Own<platform::db::Query>("qryOrdCompAnimais", "Data_Base");
    platform::db::Query& Q_NumeroNFe = Own<platform::db::Query>("Q_NumeroNFe", "Data_Base");

    platform::ui::SpeedButton* b_conferir_nota;
    platform::ui::Panel* pnTopoEsquerdo;
    platform::ui::Label* lblEmpresa;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::Label* lblFornecedor;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdtCNPJPessoa;
    platform::ui::DBText* DBTextParceiro;
    platform::ui::DBEdit* DBEdit28;
    platform::ui::DBText* DBTextCategoria;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBEdit* DBEdtSerie;
    platform::ui::DBEdit* DBEdtEspecie;
    platform::ui::DBEdit* DBDateEdit2;
    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::DBEdit* DBEdtModeloDocumento;
    platform::ui::DBEdit* DBEdit_ChaveAcessoNFe;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheetItens;

    std::string ErroChaveAcessoSefaz = "N";
    int vNFE_Produtor_Rural = 0;
    int plano_contas_unificado = 0;
    int contrato_despesa = 0;
    bool valida_ordem_compra_animais = false;

    // The partner fields on the customer's columns for a return (1), else on the supplier's.
    void HabilitaFornecedorOuCliente(int Devolucao);
    // The commitment's ledger account for the invoice's company into Q_ContaContabil.
    void verifica_conta_contabil(const platform::text::Variant& Empenho);
    // The state of the invoice's electronic invoice, 'D' when it has none.
    std::string retornaSituacaoNfe(double SequencialNotaEntrada);
    // The invoice is closed while the close button offers to reopen it.
    bool NotaFechada() const { return b_conferir_nota->Caption == "&Reabrir Nota"; }

    void FormShow(platform::ui::Component* Sender) override;

private:
    TF_Nota_Entrada_Novo& Lista_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Novo> F_Nota_Entrada_Detalhe_Novo;
