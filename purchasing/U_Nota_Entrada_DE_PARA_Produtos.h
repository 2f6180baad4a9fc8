#pragma once

#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

class TF_Dados_XML_Novo;

// "Importação de XML": the import of a supplier NF-e 2.00 or a carrier CT-e 1.04, the current import with the
// first layouts' rules. The chooser that opens it names the document type and takes the recipient back.
class TF_Nota_Entrada_DE_PARA_Produtos : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(TF_Dados_XML_Novo* AOwner,
                                              std::string AName = "F_Nota_Entrada_DE_PARA_Produtos");

    // The access key of an NF-e fetched by the chooser.
    std::string ChaveNFe;

    // Binds the document of the type chosen in the chooser and hands it the recipient's CNPJ (CPF without one).
    void ExecutaWS();

private:
    TF_Dados_XML_Novo& Escolha;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos> F_Nota_Entrada_DE_PARA_Produtos;
