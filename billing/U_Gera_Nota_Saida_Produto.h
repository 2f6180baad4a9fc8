#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Gera_Nota_Saida;

// "Detalhes do Produto": one item of the manual note, on the window's item list.
class TF_Gera_Nota_Saida_Produto : public TF_DetailGrid2 {
public:
    TF_Gera_Nota_Saida_Produto(platform::ui::Component* AOwner, TF_Gera_Nota_Saida& Janela,
                               std::string AName = "F_Gera_Nota_Saida_Produto");
    ~TF_Gera_Nota_Saida_Produto() override;

    // The manifest's order items of a product code that have lots, or the product over the manifest.
    platform::db::Query& Q_Produto = Own<platform::db::Query>("Q_Produto", "Data_Base");
    // The product over the manifest, whose text Q_Produto takes for a manifest distributed at billing.
    platform::db::Query& Q_ProdutoDistribuir = Own<platform::db::Query>("Q_ProdutoDistribuir", "Data_Base");
    platform::db::Query& Q_Produto_Nota = Own<platform::db::Query>("Q_Produto_Nota", "Data_Base");
    platform::db::Query& Q_ValorPauta = Own<platform::db::Query>("Q_ValorPauta", "Data_Base");

    platform::ui::DBEdit* DBEdit_Produto;
    platform::ui::SpeedButton* b_produto;
    platform::ui::DBText* DBText_Descricao;
    platform::ui::DBEdit* DBEdit_Quantidade;
    platform::ui::DBEdit* DBEdit_Valor;
    platform::ui::DBEdit* DBEdit_Desconto;
    platform::ui::DBText* DBText_Peso;
    platform::ui::DBText* DBText_Valor_Total;

    bool sair = false;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void DBEdit_ProdutoExit(platform::ui::Component* Sender);
    void b_produtoClick(platform::ui::Component* Sender);
    void B_SairClick(platform::ui::Component* Sender) override;
    void Valor_Total();

    static std::vector<std::string> SQL_Produto(bool Distribuir);

private:
    TF_Gera_Nota_Saida& Janela;
};

extern platform::ui::ComponentRef<TF_Gera_Nota_Saida_Produto> F_Gera_Nota_Saida_Produto;
