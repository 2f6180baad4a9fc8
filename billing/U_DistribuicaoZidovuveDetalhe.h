#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_DistribuicaoZidovuve;

// "Detalhes Distribuição": one product of a share, on the window's item list.
class TF_DistribuicaoZidovuveDetalhe : public TF_DetailGrid2 {
public:
    TF_DistribuicaoZidovuveDetalhe(platform::ui::Component* AOwner, TF_DistribuicaoZidovuve& Janela,
                                   std::string AName = "F_DistribuicaoZidovuveDetalhe");
    ~TF_DistribuicaoZidovuveDetalhe() override;

    // What is still available of one product code of the order.
    platform::db::Query& Q_Produto = Own<platform::db::Query>("Q_Produto", "Data_Base");

    platform::ui::Label* Label_Produto;
    platform::ui::DBEdit* DBEdit_Produto;
    platform::ui::SpeedButton* b_produto;
    platform::ui::DBText* DBText_Descricao;
    platform::ui::Label* Label_Quantidade;
    platform::ui::DBEdit* DBEdit_Quantidade;
    platform::ui::Label* Label_Valor;
    platform::ui::DBEdit* DBEdit_Valor;

    void FormShow(platform::ui::Component* Sender) override;
    virtual void DBEdit_ProdutoExit(platform::ui::Component* Sender);
    virtual void DBEdit_QuantidadeExit(platform::ui::Component* Sender);
    virtual void b_produtoClick(platform::ui::Component* Sender);

protected:
    TF_DistribuicaoZidovuve& Janela;
    // The product code the edited item had when the dialog was shown.
    std::string produto_anterior;
    // Set while the dialog is being shown.
    bool mostrando_ = false;

    // Opens the availability of a product code; true when it is listed.
    bool AbreDisponivel(const platform::text::Variant& Codigo);
    double Disponivel() const;
    // The item's product among those still to split: its description, key and unit copied while some
    // is left; a product off the list is refused with the focus back on it. True when listed.
    bool ConfereProduto(platform::db::Dataset& Item);
    // The clamp: above the available quantity plus the item's former one, the message and the allowed value.
    void VerificaQuantidade(bool Plana);
    // The greatest unit value of the order's items of the product, its own and those of composed products.
    platform::text::Variant MaiorValorUnitario(const std::string& Codigo) const;
    // The availability query of the dialog; the product search is it without the code filter.
    void DefineDisponivel(std::vector<std::string> SQL);
    std::string SQL_PesquisaProduto() const;
    std::vector<std::string> disponivel_;
    double QuantidadeDigitada() const;
};
