/*
 * Builds and shows a warning window listing the ICMS, IPI and PIS/COFINS rules that were not found
 * for an item of a purchase invoice. The constructor copies the current row of Item and of Nota
 * into captions, so both must be on the right row by then and later changes to them do not show.
 * It creates the groups of all three taxes; ChamaTela then decides which are visible, stacks them
 * and opens the window.
 */
#include "purchasing/U_MsgRegraNaoLocalizada.h"

#include "platform/text/DateFormat.h"

using namespace platform::ui;
using platform::db::Dataset;

ComponentRef<TF_MsgRegraNaoLocalizada> F_MsgRegraNaoLocalizada;

namespace U_MsgRegraNaoLocalizada {

// Codes start at 1 and the array at 0: 1 gives "Distribuidor" and 4 "Importador". The range test
// keeps 0 or 5 from reading outside the array, so a new text needs a new upper limit too.
std::string TextoNatureza(int Natureza)
{
    static const char* const kTextos[] = {"Distribuidor", "Fabricante", "Operador Logístico", "Importador"};
    return Natureza >= 1 && Natureza <= 4 ? kTextos[Natureza - 1] : "";
}

// Same scheme with two texts; the limit 2 must follow the size of the array.
std::string TextoEnquadramento(int Enquadramento)
{
    static const char* const kTextos[] = {"Consumidor", "Simples Nacional"};
    return Enquadramento >= 1 && Enquadramento <= 2 ? kTextos[Enquadramento - 1] : "";
}

}

namespace {

void Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

}

TF_MsgRegraNaoLocalizada::TF_MsgRegraNaoLocalizada(Component* AOwner, Dataset& Item, Dataset& Nota)
    : Form(AOwner, "F_MsgRegraNaoLocalizada")
{
    Caption = "ATENÇÃO";
    BorderStyle = platform::ui::BorderStyle::Single;
    Width = 520;
    lblMensagem = new Label(this, "lblMensagem", this);
    lblMensagem->Caption = U_MsgRegraNaoLocalizada::kRegrasNaoLocalizadas;
    Posiciona(lblMensagem, 8, 8, 500, 28);
    // The top of 0 is provisional: ChamaTela sets the real one. The height of 64 holds two lines
    // of text.
    auto grupo = [this](const char* Nome, const char* Legenda) {
        auto* g = new GroupBox(this, Nome, this);
        g->Caption = Legenda;
        Posiciona(g, 8, 0, 496, 64);
        return g;
    };
    // Returns the label so that those whose text is filled in later can be kept in members.
    auto linha = [this](GroupBox* Grupo, const std::string& Nome, const std::string& Texto, int Topo) {
        auto* l = new Label(this, Nome, Grupo);
        l->Caption = Texto;
        Posiciona(l, 8, Topo, 480, 14);
        return l;
    };
    // Built once because the NCM appears in all three tax groups and the supplier in two.
    const std::string ncm = "NCM: " + Item.FieldByName("CODIGO_NCM").AsString();
    const std::string fornecedor = "Fornecedor: " + Nota.FieldByName("CODIGO_FORNECEDOR").AsString() + " - " +
                                   Nota.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString();
    gbItem = grupo("gbItem", " Ítem da Nota Entrada ");
    linha(gbItem, "lblMaterial",
          "Material: " + Item.FieldByName("CODIGO_MATERIAL").AsString() + " - " +
              Item.FieldByName("NOME_MATERIAL").AsString(),
          16);
    linha(gbItem, "lblCategoria",
          "Categoria: " + Nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsString() + " - " +
              Nota.FieldByName("NOME_CATEGORIA").AsString() + "   Entrada: " +
              platform::text::FormatDateTime("dd/mm/yyyy", Nota.FieldByName("DATA_ENTRADA").AsDateTime()),
          34);
    gbICMS = grupo("gbICMS", " Regra de ICMS não localizada ");
    linha(gbICMS, "lblUfs",
          "UF Origem: " + Nota.FieldByName("UF_CLIENTE_FORNECEDOR").AsString() +
              "   UF Destino: " + Nota.FieldByName("UF_EMPRESA").AsString() + "   " + ncm,
          16);
    // Created empty to take their places in the group; the captions are set further down, once the
    // texts are built.
    lblNatureza = linha(gbICMS, "lblNatureza", "", 34);
    lblEnquadramentoICMS = linha(gbICMS, "lblEnquadramentoICMS", "", 50);
    // The third line starts at 50 and is 14 high, so it ends at 64, the default height; 72 leaves
    // room below it. ChamaTela adds this height when stacking, so it must be set before that call.
    gbICMS->Height = 72;
    gbIPI = grupo("gbIPI", " Regra de IPI não localizada ");
    linha(gbIPI, "lblFornecedorIPI", fornecedor, 16);
    linha(gbIPI, "lblNcmIPI", ncm, 34);
    gbPISCOFINS = grupo("gbPISCOFINS", " Regra de PIS/COFINS não localizada ");
    linha(gbPISCOFINS, "lblFornecedorPISCOFINS", fornecedor, 16);
    linha(gbPISCOFINS, "lblNcmPISCOFINS", ncm, 34);
    lblEnquadramentoPISCOFINS = linha(gbPISCOFINS, "lblEnquadramentoPISCOFINS", "", 50);
    gbPISCOFINS->Height = 72;
    lblNatureza->Caption =
        "Natureza: " + U_MsgRegraNaoLocalizada::TextoNatureza(Nota.FieldByName("NATUREZA_ESTABELECIMENTO").AsInteger());
    // One text for both groups, so the ICMS and PIS/COFINS classifications cannot differ.
    const std::string enquadramento =
        "Enquadramento: " + U_MsgRegraNaoLocalizada::TextoEnquadramento(Nota.FieldByName("ENQUADRAMENTO").AsInteger());
    lblEnquadramentoICMS->Caption = enquadramento;
    lblEnquadramentoPISCOFINS->Caption = enquadramento;
    btnOK = new Button(this, "btnOK", this);
    btnOK->Caption = "OK";
    btnOK->OnClick = [this](Component*) { Close(); };
}

// Stacks the visible groups with gaps of 6. With ICMS and PIS/COFINS missing, the item group takes
// 40 to 104, ICMS starts at 110 and PIS/COFINS at 110 + 72 + 6 = 188; topo ends at 266, the button
// goes to 270 and the window is 336 high.
void TF_MsgRegraNaoLocalizada::ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS)
{
    int topo = 40;
    gbItem->Top = topo;
    topo += gbItem->Height + 6;
    for (auto [grupo, falta] : {std::pair{gbICMS, FaltaICMS}, std::pair{gbIPI, FaltaIPI},
                                std::pair{gbPISCOFINS, FaltaPISCOFINS}}) {
        // Set in both directions, so a second call with other flags shows the right groups again.
        // A hidden group takes no space because topo does not advance.
        grupo->Visible = falta;
        if (!falta)
            continue;
        grupo->Top = topo;
        topo += grupo->Height + 6;
    }
    Posiciona(btnOK, 220, topo + 4, 75, 25);
    Height = topo + 70;
    ShowModal();
}
