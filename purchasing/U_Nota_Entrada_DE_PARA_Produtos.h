#pragma once

#include "fiscal_xml/procCTe_v104.h"
#include "fiscal_xml/procNFe_v200.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

class TF_Dados_XML_Novo;

// "Importação de XML": the import of a supplier NF-e 2.00 or a carrier CT-e 1.04, the current import with the
// first layouts' rules. The chooser that opens it names the document type and takes the recipient back.
class TF_Nota_Entrada_DE_PARA_Produtos : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(TF_Dados_XML_Novo* AOwner,
                                              std::string AName = "F_Nota_Entrada_DE_PARA_Produtos");

    // Binds the document of the type chosen in the chooser and hands it the recipient's CNPJ (CPF without one).
    void ExecutaWS();
    // The bound roots of the NF-e 2.00 and the CT-e 1.04.
    procNFe_v200::IXMLTNfeProc DocXML;
    procCTe_v104::IXMLCteProc DocXMLCTe;
    // The item pages sized by the document type, then the loading; the focus to the emission date when it can
    // take it, else to the entry date.
    void FormShow(platform::ui::Component* Sender) override;

    // The items of the memo's orders (key list 0 of the IN clauses), on the tab "Itens Compra".
    platform::db::Query& qryItensCompra = Own<platform::db::Query>("qryItensCompra", "Data_Base");
    platform::db::DataSource& dsItensCompra = Own<platform::db::DataSource>("dsItensCompra", &qryItensCompra);
    platform::ui::PageControl* pgcItens;
    platform::ui::TabSheet* tsItensNota;
    platform::ui::CxGrid* grdItensCompra;

    // An order chosen in the search joins the memo; the current row's product and the order items follow.
    void B_OrdemCompraClick(platform::ui::Component* Sender);
    void B_LimpaOCClick(platform::ui::Component* Sender);
    // The current row's product completed: its name, units, direct-order check and stock room.
    void preencheDadosProdutoPara();
    void atualizaItensOrdemCompra();
    // The material of the row completed once its code changes.
    void RxMemoryDataProdutoParaChange(platform::db::Field& Sender);
    void qryItensCompraAfterOpen();

private:
    void CriaAbasItens();

    TF_Dados_XML_Novo& Escolha;
};

namespace U_Nota_Entrada_DE_PARA_Produtos {
// Set once the form has learned a CT-e item parameter; it stays set while the program runs.
extern bool ParametroCteGravado;
}

extern platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos> F_Nota_Entrada_DE_PARA_Produtos;
