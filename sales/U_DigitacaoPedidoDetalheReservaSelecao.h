#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <utility>
#include <vector>

class TF_DigitacaoPedidoDetalheProduto;

namespace U_DigitacaoPedidoDetalheReservaSelecao {

// The boxes of a product free for sale, as the inner query "T" of both selection lists (parameter
// sequencial_produto): old enough past the product's incubation, of a main product, on a closed
// or started pallet in a chamber open for sale of a warehouse of a company with parameters (not
// its picking chamber), neither shipped nor cancelled, and neither the pallet (held by an open
// occurrence or reserved) nor the box reserved.
std::vector<std::string> CaixasLivres();
// A whole number rounded half to even, as the reservation figures are compared.
double Arredonda(double Valor);
// "Faltam:": the item's quantity less what is reserved, both rounded; "0" below 1, else "00".
std::string Faltam(double Quantidade, double TotalReserva);
// What a pallet reserves: what its row shows (typed or not), never above the free quantity the
// list read nor above what the item still misses.
double QuantidadeReservada(double Digitada, double Livre, double Restante);

}

// The selection of free stock for an order item's reservation, over Q_Selecao: ticked rows are
// reserved by "&Reservar"; a search narrows the list by a text anywhere in its number.
class TF_DigitacaoPedidoDetalheReservaSelecao : public TF_DetailGrid5 {
public:
    struct Coluna {
        const char* Campo;
        const char* Titulo;
        bool Editavel;
    };

    TF_DigitacaoPedidoDetalheReservaSelecao(TF_DigitacaoPedidoDetalheProduto& Item, std::string AName,
                                            const std::string& Titulo, const std::string& Pesquisa,
                                            std::vector<std::string> Selecao, std::string Filtro,
                                            const std::vector<Coluna>& Colunas);

    platform::db::Query& Q_Selecao = Own<platform::db::Query>("Q_Selecao", "Data_Base");
    platform::db::UpdateSQL& Upd_Selecao = Own<platform::db::UpdateSQL>("Upd_Selecao");
    platform::db::DataSource& DS_Selecao = Own<platform::db::DataSource>("DS_Selecao", &Q_Selecao);

    platform::ui::Panel* pnlPesquisa;
    platform::ui::Button* B_Pesquisa;
    platform::ui::Edit* Word_Search;
    platform::ui::CxGrid* grd_Selecao;
    platform::ui::CxGridDBTableView* view_Selecao;
    platform::ui::Panel* pnlSelecao;
    platform::ui::Button* b_SelecionarTodos;
    platform::ui::Button* b_DesmarcarTodos;

    // Opens the list of the item's product afresh.
    void AbreSelecao();
    void MarcaTodos(int Marca);
    void B_PesquisaClick();
    void Word_SearchKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;

protected:
    TF_DigitacaoPedidoDetalheProduto& Item;
    // Asks the question; false when it is answered No.
    bool Confirma(const std::string& Pergunta);
    // Runs one reservation insert; a pallet or box reserved meanwhile by another connection is
    // refused with Conflito.
    void Reserva(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, double>>& Valores,
                 const std::string& Conflito);
    // The ticked rows, in the order the database returned them.
    template <class Acao>
    void ParaCadaSelecionado(Acao&& Executa);

private:
    std::vector<std::string> SQL_Original;
    std::string Filtro_;
};

template <class Acao>
void TF_DigitacaoPedidoDetalheReservaSelecao::ParaCadaSelecionado(Acao&& Executa)
{
    for (Q_Selecao.First(); !Q_Selecao.Eof(); Q_Selecao.Next())
        if (Q_Selecao.FieldByName("SELECIONADO").AsInteger() == 1 && !Executa())
            return;
}
