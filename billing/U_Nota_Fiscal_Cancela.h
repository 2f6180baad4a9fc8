#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Faturada;

// "Cancelamento de Nota Fiscal de Saída": cancels the invoiced-notes window's current note.
class TF_Nota_Fiscal_Cancela : public TFilter {
public:
    TF_Nota_Fiscal_Cancela(platform::ui::Component* AOwner, TF_Nota_Faturada& Notas,
                           std::string AName = "F_Nota_Fiscal_Cancela");

    platform::ui::Label* Label1;
    platform::ui::Edit* Edit1;
    platform::ui::CheckBox* CheckBox1;
    platform::db::Query& Q_Nota = Own<platform::db::Query>("Q_Nota", "Data_Base");

    void FormShow(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;

private:
    TF_Nota_Faturada& notas_;
    double Campo(const char* Nome) const;
    bool UsaPacotePedido() const;
    void Cancela();
    void GravaMotivo();
    void CancelaNoPacote(int Reimprimir);
    void LiberaLotes();
    void MarcaPedido(int Reimprimir);
};

extern platform::ui::ComponentRef<TF_Nota_Fiscal_Cancela> F_Nota_Fiscal_Cancela;

namespace U_Nota_Fiscal_Cancela {

inline constexpr const char* kConfirma = "Confirma o cancelamento da Nota de Saida!";
inline constexpr const char* kConcluido = "Cancelamento Concluído!";
inline constexpr int kTamanhoMotivo = 40;

// The note's company goes through the order package: meat and agricultural branches, or "METODO_B".
bool UsaPacotePedido(const std::string& Ramo, const std::string& CalculoFaturamento);
// The reprint box is offered on a printed note outside "METODO_B" and "METODO_H".
bool OfereceReimpressao(const std::string& Situacao, const std::string& CalculoFaturamento);

}
