/*
 * Declares a filter window with a payable and a receivable side, each with its own due date, codes
 * and remarks. The exit and search methods take the edit and label they work on as arguments, so
 * one method can serve either side. The window works on the TF_Fretes_CTRC it is constructed with.
 */
#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

class TF_Fretes_CTRC;

// "Informações para o Título": the payable and receivable sides of a bill's titles.
class TF_Fretes_CTRC_Titulo : public TFilter {
public:
    TF_Fretes_CTRC_Titulo(platform::ui::Component* AOwner, TF_Fretes_CTRC& Lista,
                          std::string AName = "F_Fretes_CTRC_Titulo");
    ~TF_Fretes_CTRC_Titulo() override;

    // The queries are references to components made by Own as the members are initialised, so they
    // already exist when the constructor's body runs.
    platform::db::Query& Q_Parametro_Receber = Own<platform::db::Query>("Q_Parametro_Receber", "Data_Base");
    platform::db::Query& Q_FreteCTRC = Own<platform::db::Query>("Q_FreteCTRC", "Data_Base");
    platform::db::Query& Q_NaturezaCarga = Own<platform::db::Query>("Q_NaturezaCarga", "Data_Base");
    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");

    platform::ui::GroupBox* Panel1;
    platform::ui::GroupBox* Panel2;
    platform::ui::Edit* Edit1;
    platform::ui::Memo* Memo1;
    platform::ui::DateEdit* Vencimento_Pagar;
    platform::ui::Edit* Edit5;
    platform::ui::Edit* Edit2;
    platform::ui::Edit* Edit3;
    platform::ui::DateEdit* Vencimento_Receber;
    platform::ui::Memo* Memo2;
    platform::ui::Edit* Edit4;
    platform::ui::Label* lblEdit1;
    platform::ui::Label* lblEdit2;
    platform::ui::Label* lblEdit3;
    platform::ui::Label* lblEdit4;
    platform::ui::Label* lblEdit5;
    platform::ui::Label* lblContaReceber;
    platform::ui::Label* lblVencimentoPagar;
    platform::ui::SpeedButton* SpeedButton17;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::SpeedButton* SpeedButton3;
    int plano_contas_unificado = 0;
    // The cargo nature fixes the cost object of the side: the account leaves it alone.
    bool objeto_natureza_pagar = false;
    // Both flags start false, so an account may change the cost object of its side until a cargo
    // nature claims it.
    bool objeto_natureza_receber = false;

    void FormShow(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;

    // A null pointer must not be passed for either argument unless the method's body allows it;
    // the signature does not rule it out.
    void ObjetoCustoExit(platform::ui::Edit* Codigo, platform::ui::Label* Descricao);
    void EspecieCobrancaExit();
    void ContaExit(platform::ui::Edit* Codigo, platform::ui::Label* Descricao);
    void VencimentoExit(platform::ui::DateEdit* Data);
    // Under the unified chart the account decides whether its side takes a cost object ("P" or "R").
    void verifica_conta_contabil(const std::string& codigo_empenho, const std::string& tipo);
    void PesquisaObjetoCusto(platform::ui::Edit* Codigo, platform::ui::Label* Descricao, const std::string& Tipo);
    void PesquisaEspecieCobranca();
    void PesquisaConta(platform::ui::Edit* Codigo, platform::ui::Label* Descricao);

private:
    void ConstroiPesquisas();
    // Held by reference and not owned, so the list must outlive this window. A reference cannot be
    // bound again: another list needs another window.
    TF_Fretes_CTRC& lista_;
};

extern platform::ui::ComponentRef<TF_Fretes_CTRC_Titulo> F_Fretes_CTRC_Titulo;
