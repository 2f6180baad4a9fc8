// The header's panels and tabs that the entry category shows or hides.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;
using U_Nota_Entrada_Detalhe_Item_Novo::Posiciona;
using U_Nota_Entrada_Detalhe_Novo::Legenda;
using U_Nota_Entrada_Detalhe_Novo::Ligado;

namespace {

// Builds a control that the header form owns and Pai contains, then places it, so the coordinates
// count from the corner of Pai and not of the form. Leaving out Altura gives 21, which Pesquisa
// relies on for its square button.
template <typename T>
T* Coloca(TF_Nota_Entrada_Detalhe_Novo& Dono, const char* Nome, Control* Pai, int Esquerda, int Topo, int Largura,
          int Altura = 21)
{
    auto* c = new T(&Dono, Nome, Pai);
    Posiciona(c, Esquerda, Topo, Largura, Altura);
    return c;
}

// The click handler is left to the caller, since some of these buttons are wired only after the
// whole tab is built.
SpeedButton* Pesquisa(TF_Nota_Entrada_Detalhe_Novo& Dono, const char* Nome, Control* Pai, const char* Dica,
                      int Esquerda, int Topo)
{
    auto* b = Coloca<SpeedButton>(Dono, Nome, Pai, Esquerda, Topo, 21);
    b->Caption = "...";
    b->Hint = Dica;
    return b;
}

// Both groups share the row at 372 of the top left panel, so a caller picks just the left edge and
// the width. The memo comes back through Campo and keeps 8 pixels free on either side: a group of
// 480 holds a memo of 464.
GroupBox* Grupo(TF_Nota_Entrada_Detalhe_Novo& Dono, platform::db::DataSource& Registro, const char* Nome, const char* Titulo,
                const char* Memo, DBMemo*& Campo, const char* Coluna, int Esquerda, int Largura)
{
    auto* g = Coloca<GroupBox>(Dono, Nome, Dono.pnTopoEsquerdo, Esquerda, 372, Largura, 60);
    g->Caption = Titulo;
    Campo = Ligado<DBMemo>(Dono, Registro, Memo, g, Coluna, 8, 16, Largura - 16, 36);
    return g;
}

}

// Builds the controls once, hidden where they depend on the category; AplicaPaineisCategoria later
// decides what shows. It needs pnTopoEsquerdo to exist already, and it must run before
// ChaveAcessoSefaz is constructed, because that class hangs its energy tab on the PageControl2
// made here.
void TF_Nota_Entrada_Detalhe_Novo::CriaPaineisCategoria()
{
    platform::db::DataSource& registro = Lista_.DS_Nota_Entrada;
    PnRecepcao = Coloca<Panel>(*this, "PnRecepcao", pnTopoEsquerdo, 600, 140, 125, 44);
    PnRecepcao->Visible = false;
    Legenda(*this, "lblDBEdit16", PnRecepcao, "Recepção", 0, 0, 100);
    DBEdit16 = Ligado<DBEdit>(*this, registro, "DBEdit16", PnRecepcao, "ID_RECEPCAO_PRODUTO", 0, 16, 80);
    SpeedButton7 = Pesquisa(*this, "SpeedButton7", PnRecepcao, "Pesquisa Recepção do Produto (F3)", 82, 16);
    SpeedButton7->OnClick = [this](Component* s) { SpeedButton7Click(s); };

    Label63 = Legenda(*this, "Label63", pnTopoEsquerdo, "UF Destino", 396, 184, 60);
    DBLookupComboBox1 = Ligado<DBLookupComboBox>(*this, registro, "DBLookupComboBox1", pnTopoEsquerdo, "UF_DESTINO", 396, 200, 56);
    DBLookupComboBox1->SetListSource(&DS_UF);
    DBLookupComboBox1->SetKeyField("UF");
    DBLookupComboBox1->SetListField("UF");
    Label63->Visible = false;
    DBLookupComboBox1->Visible = false;
    // The UNION with a NULL row puts an empty choice in the list, so a destination state can be
    // taken back. The query is only prepared here and is opened when a freight category is
    // applied.
    Q_UF.SQL().AddStrings({"SELECT UF FROM (SELECT E.UF FROM TALVO_MAT.ESTADO E UNION SELECT NULL UF FROM DUAL)",
                           " ORDER BY UF"});

    PnlTransporte = Coloca<Panel>(*this, "PnlTransporte", pnTopoEsquerdo, 600, 184, 125, 42);
    lblModalidadeFrete = Legenda(*this, "lblModalidadeFrete", PnlTransporte, "Modalidade Frete", 0, 0, 125);
    DBLookupComboBox2 = Ligado<DBLookupComboBox>(*this, registro, "DBLookupComboBox2", PnlTransporte, "TIPO_FRETE", 0, 16, 125);
    DBLookupComboBox2->SetListSource(&DS_ModalidadeFrete);
    DBLookupComboBox2->SetKeyField("CODIGO");
    DBLookupComboBox2->SetListField("DESCRICAO");

    pnlPageControl2 = Coloca<Panel>(*this, "pnlPageControl2", pnTopoEsquerdo, 8, 272, 710, 95);
    // The panel stays hidden until exibePageControlInferior finds a visible tab to show in it.
    pnlPageControl2->Visible = false;
    PageControl2 = new PageControl(this, "PageControl2", pnlPageControl2);
    PageControl2->Align = AlignMode::Client;
    tbsTransporte = new TabSheet(this, "tbsTransporte", PageControl2);
    tbsTransporte->Caption = "Transporte";
    tbsTransporte->TabVisible = false;
    Control* aba = tbsTransporte;
    Label16 = Legenda(*this, "Label16", aba, "Transportadora", 0, 0, 100);
    DBEdit13 = Ligado<DBEdit>(*this, registro, "DBEdit13", aba, "SEQUENCIAL_TRANSPORTADORA", 0, 14, 60);
    b_transportadora = Pesquisa(*this, "b_transportadora", aba, "Pesquisa Transportadora (F3)", 62, 14);
    DBText18 = Ligado<DBText>(*this, registro, "DBText18", aba, "RAZAO_SOCIAL", 88, 18, 190, 14);
    lblDBEdit19 = Legenda(*this, "lblDBEdit19", aba, "Cidade Origem", 290, 0, 100);
    DBEdit19 = Ligado<DBEdit>(*this, registro, "DBEdit19", aba, "ORIGEM_FRETE", 290, 14, 60);
    btnCidadeOrigem = Pesquisa(*this, "btnCidadeOrigem", aba, "Pesquisa Cidade (F3)", 352, 14);
    DBTextCidadeOrigem = Ligado<DBText>(*this, registro, "DBTextCidadeOrigem", aba, "CID_ORIG_DESC", 378, 18, 120, 14);
    lblDBEdit22 = Legenda(*this, "lblDBEdit22", aba, "Cidade Destino", 505, 0, 100);
    DBEdit22 = Ligado<DBEdit>(*this, registro, "DBEdit22", aba, "DESTINO_FRETE", 505, 14, 60);
    btnCidadeDestino = Pesquisa(*this, "btnCidadeDestino", aba, "Pesquisa Cidade (F3)", 567, 14);
    DBTextCidadeDestino = Ligado<DBText>(*this, registro, "DBTextCidadeDestino", aba, "CID_DEST_DESC", 593, 18, 110, 14);
    Label20 = Legenda(*this, "Label20", aba, "Modalidade", 0, 36, 100);
    DBEdit17 = Ligado<DBEdit>(*this, registro, "DBEdit17", aba, "CODIGO_MODALIDADE_TRANSPORTE", 0, 50, 60);
    b_modalidade = Pesquisa(*this, "b_modalidade", aba, "Pesquisa Modalidade de Transporte (F3)", 62, 50);
    DBText19 = Ligado<DBText>(*this, registro, "DBText19", aba, "DESCRICAO_MODALIDADE_TRANSP", 88, 54, 150, 14);
    Label18 = Legenda(*this, "Label18", aba, "Placa Veículo / UF", 250, 36, 120);
    DBEdit14 = Ligado<DBEdit>(*this, registro, "DBEdit14", aba, "PLACA_VEICULO", 250, 50, 80);
    DBEdit15 = Ligado<DBEdit>(*this, registro, "DBEdit15", aba, "UF_PLACA", 336, 50, 30);
    // The volumes have a panel of their own inside the tab because they follow a narrower
    // condition than the tab itself.
    PnlQuantVol = Coloca<Panel>(*this, "PnlQuantVol", aba, 380, 34, 320, 40);
    PnlQuantVol->Visible = false;
    Legenda(*this, "lblDBEditQuantVol", PnlQuantVol, "Qtde. Volumes", 0, 2, 80);
    DBEditQuantVol = Ligado<DBEdit>(*this, registro, "DBEditQuantVol", PnlQuantVol, "QUANTIDADE_VOLUMES", 0, 16, 70);
    Legenda(*this, "lblDBEditEspecieVol", PnlQuantVol, "Espécie Volumes", 80, 2, 120);
    DBEditEspecieVol = Ligado<DBEdit>(*this, registro, "DBEditEspecieVol", PnlQuantVol, "ESPECIE_VOLUMES", 80, 16, 120);
    b_modalidade->OnClick = [this](Component* s) { b_modalidadeClick(s); };
    b_transportadora->OnClick = [this](Component* s) { b_transportadoraClick(s); };
    btnCidadeOrigem->OnClick = [this](Component* s) { btnCidadeOrigemClick(s); };
    btnCidadeDestino->OnClick = [this](Component* s) { btnCidadeDestinoClick(s); };

    GroupBox4 = Grupo(*this, registro, "GroupBox4", "Observações", "DBMemoObservacoes", DBMemoObservacoes, "OBSERVACOES", 8, 480);
    // Starts 6 pixels after the notes group, which ends at 8 + 480 = 488, and takes half its
    // width, 240.
    grpInformacoesfisco = Grupo(*this, registro, "grpInformacoesfisco", "Informações Adicionais do Fisco",
                                "DBMemoInformacoesFisco", DBMemoInformacoesFisco, "INFORMACOES_ADICIONAIS_FISCO", 494,
                                GroupBox4->Width / 2);
    grpInformacoesfisco->Visible = false;
}

// Reads the category's switches in one query, copies some of them to the form's fields and sets
// the visibility of the panels from the rest. The tabs are decided first and the panel around them
// last.
void TF_Nota_Entrada_Detalhe_Novo::AplicaPaineisCategoria(const Variant& Categoria)
{
    // NVL turns an unset switch into 0, so the comparisons with 1 below need no null check.
    const auto categoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
        "NVL(NFE_ESTORNO, 0) ESTORNO, NVL(SOLICITA_NUMERO_RECEPCAO, 0) RECEPCAO, NVL(FRETE, 0) FRETE, NVL(REGISTRO_88_GRF, 0) GRF, "
        "NVL(IMPORTACAO, 0) IMPORTACAO, NVL(RELACIONAR_DOCUMENTOS, 0) DOCUMENTOS, NVL(ESTOQUE, 0) ESTOQUE, "
        "NVL(UTILIZA_QUANTIDADE_CAIXA, 0) CAIXA, NVL(INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) AUXILIAR, "
        "NVL(REALIZAR_APONTAMENTO_RET_REM, 0) REMESSA, NVL(OBRIGATORIO_TITULO_PAGAR, 0) TITULOS",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    // Without a category the window's own layout, not the one of the invoice shown before.
    const auto flag = [&](const char* nome) { return categoria && categoria->ParamByName(nome).AsInteger() == 1; };
    // These fields keep their earlier values when no category is found, unlike the panels, whose
    // flags then all read as off.
    if (categoria) {
        Estoque = categoria->ParamByName("ESTOQUE").AsInteger();
        utilizaQuantidadeCaixa = categoria->ParamByName("CAIXA").AsInteger();
        // The auxiliary quantity counts only under this billing method; with another one the
        // category's switch is overridden with 0.
        vInformarQtdeAuxMovEstoque =
            Lista_.vCalculoFaturamento == "METODO_M" ? categoria->ParamByName("AUXILIAR").AsInteger() : 0;
        vRealizaApontamentoRetornoNotaRemessa = categoria->ParamByName("REMESSA").AsInteger();
        vObrigatorioTituloPagar = categoria->ParamByName("TITULOS").AsInteger();
        vNF_Frete = categoria->ParamByName("FRETE").AsInteger();
    }
    // Hidden while its width is set again to half of the notes group, then shown by
    // NFE_transferenciaICMS and not by a switch of the category.
    grpInformacoesfisco->Visible = false;
    grpInformacoesfisco->Width = GroupBox4->Width / 2;
    grpInformacoesfisco->Visible = NFE_transferenciaICMS == 1;
    PnRecepcao->Visible = flag("RECEPCAO");
    const bool frete = flag("FRETE");
    Financeiro->Distribuicao->pnDistribuicaoFinanceiraTopo->Visible = frete;
    Label63->Visible = frete;
    DBLookupComboBox1->Visible = frete;
    // Closing first makes the list read again, as an open query would keep its old rows.
    if (frete) {
        Q_UF.Close();
        Q_UF.Open();
    } else if (EmEdicao() && !MainTable->FieldByName("UF_DESTINO").IsNull()) {
        // A destination state belongs to freight, so it is dropped with it. This happens only
        // while editing, since merely browsing an invoice must not change its record, and an empty
        // field is left untouched.
        MainTable->FieldByName("UF_DESTINO").Clear();
    }

    // A missing setting counts as off and hides the accounting tab.
    const Variant objetoCusto = U_TALVO::LeConfiguracao("UTILIZA_OBJETO_CUSTO_ENTRADA");
    Financeiro->Distribuicao->tbsContabil->TabVisible = !objetoCusto.IsNull() && objetoCusto.AsInteger() == 1;
    // One reason is enough: a switch of the category, a reversal, or a document model that is
    // itself a transport document. A category with all three switches off still shows the tab when
    // the model is one of transport.
    const bool transporte =
        flag("GRF") || flag("IMPORTACAO") || flag("ESTORNO") || NFeEstorno == 1 ||
        U_Nota_Entrada_Detalhe_Novo::DocumentoTransporte(
            platform::text::Trim(MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString()));
    ExibeAbaTransporte(transporte);
    // Having the tab is not enough for the volumes: with GRF alone the tab appears without them,
    // while an import shows both.
    PnlQuantVol->Visible = transporte && (flag("IMPORTACAO") || NFeEstorno == 1);
    // Freight alone brings up the freight modality but not the transport tab, so this panel is
    // wider in scope than the tab.
    PnlTransporte->Visible = transporte || frete;
    if (transporte || frete)
        AbreModalidadeFrete();

    Documentos->tsDocumentosRelacionados->TabVisible = flag("DOCUMENTOS");
    Documentos->Complemento->Mostra();
    ChaveSefaz->MostraAbaEnergia();
    // Must stay after ExibeAbaTransporte and MostraAbaEnergia, because it reads the TabVisible
    // that both of them set.
    exibePageControlInferior();
}

// Switches the tab together with the carrier, modality and plate controls. The city fields and
// PnlQuantVol are not in the list, so their own Visible stays as it was.
void TF_Nota_Entrada_Detalhe_Novo::ExibeAbaTransporte(bool Visivel)
{
    tbsTransporte->TabVisible = Visivel;
    // The plate mask is removed with the tab, so a hidden field has no mask to enforce.
    DBEdit14->EditMask = Visivel ? U_Nota_Entrada_Detalhe_Novo::kMascaraPlaca : "";
    for (Control* c : std::initializer_list<Control*>{Label18, DBEdit14, DBEdit15, DBEdit13, b_transportadora, Label16,
                                                      DBText18, DBEdit17, b_modalidade, Label20, DBText19})
        c->Visible = Visivel;
}

// A model that is no transport document hides the tab, and leaving one drops its freight and transport modality.
void TF_Nota_Entrada_Detalhe_Novo::ExibeAbaTransporteModelo(const std::string& Modelo)
{
    const bool transporte = U_Nota_Entrada_Detalhe_Novo::DocumentoTransporte(Modelo) || NFeEstorno == 1;
    // Compares with the model in force before the change, so the caller must update
    // v_codigo_modelo_documento_old only after this call. Going from a transport model to an
    // ordinary one clears the three fields; going between two ordinary models leaves them alone.
    if (!transporte && EmEdicao() && U_Nota_Entrada_Detalhe_Novo::DocumentoTransporte(v_codigo_modelo_documento_old))
        for (const char* campo : {"TIPO_FRETE", "CODIGO_MODALIDADE_TRANSPORTE", "DESCRICAO_MODALIDADE_TRANSP"})
            MainTable->FieldByName(campo).Clear();
    ExibeAbaTransporte(transporte);
    // The category is not read again here; the invoice's own EH_FRETE tells whether freight keeps
    // the modality on screen.
    PnlTransporte->Visible = transporte || MainTable->FieldByName("EH_FRETE").AsInteger() == 1;
    exibePageControlInferior();
}

void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior()
{
    // Starts from hidden, so the panel disappears when the loop finds no visible tab.
    pnlPageControl2->Visible = false;
    for (TabSheet* aba : PageControl2->Pages())
        if (aba->TabVisible) {
            pnlPageControl2->Visible = true;
            // Keeps the page the clerk is on while its tab is visible. If the transport tab was
            // active and is now hidden while the energy tab shows, the energy tab becomes active.
            if (!PageControl2->ActivePage() || !PageControl2->ActivePage()->TabVisible)
                PageControl2->SetActivePage(aba);
        }
}

// Shared with the energy tab in ChaveAcessoSefaz. Nome is a std::string so that a caller can put
// the name together, as that tab does with "lbl" and the combo's name.
platform::ui::Label* U_Nota_Entrada_Detalhe_Novo::Legenda(Component& Dono, const std::string& Nome, Control* Pai,
                                                          const char* Texto, int Esquerda, int Topo, int Largura)
{
    auto* l = new Label(&Dono, Nome, Pai);
    l->Caption = Texto;
    Posiciona(l, Esquerda, Topo, Largura, 14);
    return l;
}
