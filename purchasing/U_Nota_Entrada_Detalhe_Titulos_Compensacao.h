#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

namespace U_Nota_Entrada_Detalhe_Titulos_Compensacao {
inline constexpr const char* kSemSelecao = "Não há Títulos selecionados!";
// Every row gets the tick Valor (1 or 0), or with -1 the opposite of its tick; the current row is kept.
void MarcaLinhas(platform::db::Query& Q, const std::string& Campo, int Valor);
}

// "Adicionar Títulos a Receber": the partner's open receivables ticked for compensation against the invoice.
class TF_Nota_Entrada_Detalhe_Titulos_Compensacao : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulos_Compensacao(platform::ui::Component* AOwner);
    ~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() override;

    platform::db::Query& Q_Titulo_Compensacao = Own<platform::db::Query>("Q_Titulo_Compensacao", "Data_Base");
    platform::db::DataSource& DS_Titulo_Compensacao =
        Own<platform::db::DataSource>("DS_Titulo_Compensacao", &Q_Titulo_Compensacao);
    platform::db::Query& Q_InsereCompensacao = Own<platform::db::Query>("Q_InsereCompensacao", "Data_Base");
    platform::ui::SpeedButton* btnAdiciona;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* b_DesmarcarTodos;
    platform::ui::Button* b_MarcarTodos;
    platform::ui::Button* b_InverterSelecao;

    double vSequencialNotaEntrada = 0;
    bool InseriuCompensacao = false;

    void FormShow(platform::ui::Component* Sender) override;
    void btnAdicionaClick(platform::ui::Component* Sender);
    void B_SairClick(platform::ui::Component* Sender) override;
    // Ticks (1), unticks (0) or flips (-1) every row the grid shows.
    void Marca(int Valor);

private:
    // The keys of the ticked rows the grid shows.
    std::vector<double> Selecionados();
};
