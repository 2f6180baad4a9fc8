#pragma once

#include "sales/U_AdicionaPedidoRomaneio.h"

#include <string>
#include <vector>

// The manifest window of companies that keep a loading order: it lists every order not
// cancelled, keeps one cost object per manifest, gives the orders of one addition one loading
// position, leaves orders with picked lots in the manifest and never reverses the order on sending.
class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneio {
public:
    explicit TF_AdicionaPedidoRomaneioCarregamento(platform::ui::Component* AOwner,
                                                   std::string AName = "F_AdicionaPedidoRomaneioCarregamento");

    void FormShow(platform::ui::Component* Sender) override;
    void FormCloseQuery(platform::ui::Component* Sender, bool& CanClose) override;

protected:
    void Adiciona(bool Todos) override;
    std::pair<platform::text::Variant, platform::text::Variant> Periodo() override;
    bool Removivel(bool Todos) override;
    std::string CondicaoRomaneioVazio() const override;
    double PesoRomaneio() override;
    void AposAbrirRomaneio() override;
    void OrdemEntrega(double Romaneio) override;
    void RomaneioEscolhido() override;

private:
    // The selection refused for its dealer orders ("Zidovuve"), with the message shown.
    bool RepresentantesRecusados(bool Todos, const Selecao& Pedidos);
    // The orders of one addition into the manifest; false when the addition stops.
    bool Inclui(bool Novo, bool Todos, const std::vector<double>& Pedidos);
    // ">>" into the manifest in the window: each order after the last one.
    bool IncluiUmAUm(const std::vector<double>& Pedidos);
    // The cost-object rule, then every order into the manifest at position Posicao.
    bool Atribuicao(const std::vector<double>& Pedidos, int Posicao);
    // The first of the orders whose category's cost object differs from the manifest's.
    platform::text::Variant ObjetoCustoDivergente(const std::vector<double>& Pedidos);
    void Posiciona(double Pedido, int Posicao);
};

extern platform::ui::ComponentRef<TF_AdicionaPedidoRomaneioCarregamento> F_AdicionaPedidoRomaneioCarregamento;
