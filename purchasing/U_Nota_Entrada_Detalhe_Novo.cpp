/*
 * Runs the detail window of one purchase invoice: the constructor builds the header fields, tabs
 * and handlers, FormShow loads the state of the record, and the exit handlers check typed codes
 * and fill in the values that depend on them. The search buttons write the chosen key into
 * MainTable and then call the exit handler of the field, so a chosen code passes the same checks
 * as a typed one. The kind of partner, supplier or customer, is held by the data field bound to
 * DBEdit1, which ModoCliente reads back. The `_old` members keep the partner and category last
 * confirmed, and the exits compare against them to tell a real change from a mere visit to the
 * field. Refusals show a message and abort, so code that must run after a refusal needs its own
 * catch, as in ConfirmaParceiro.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Frete.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Invoices.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "purchasing/U_Nota_Entrada_Novo.h"
#include "purchasing/invoice_tax.h"

using namespace platform::ui;
using platform::text::Variant;

using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::DatasetState;
using platform::db::Query;

bool ModoImportacaoXML = false;
ComponentRef<TF_Nota_Entrada_Detalhe_Novo> F_Nota_Entrada_Detalhe_Novo;

// The discount enters negated and the other six amounts are added. For products 1000.00, discount
// 50.00, freight 30.00, expenses 10.00 and IPI 100.00, with no ST and no service, the total is
// 1000 - 50 + 30 + 10 + 100 = 1090.00. Pass the discount as a positive amount, since a negative
// one would raise the total.
double U_Nota_Entrada_Detalhe_Novo::ValorTotal(double Produtos, double Descontos, double Frete, double Despesas,
                                               double Ipi, double SubstituicaoIcms, double Servico)
{
    return invoice_tax::SomaCentavos({Produtos, -Descontos, Frete, Despesas, Ipi, SubstituicaoIcms, Servico});
}

namespace {

// The order is left, top, width, height, so the size comes last and is not a right or bottom edge.
void Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

// One header field: the member that receives the created control, its component name, its database
// column, its caption and its place. An empty caption means that the constructor creates no label
// for it.
struct Campo {
    DBEdit* TF_Nota_Entrada_Detalhe_Novo::* edit;
    const char* nome;
    const char* campo;
    const char* legenda;
    int esquerda;
    int topo;
    int largura;
};

// The constructor creates the fields in this order. DBEdit5 and DBEdit1 carry no caption here
// because lblEmpresa and Label1 are created by hand, and Label1 changes its text with the kind of
// partner. DBEdit1 and DBEdtCNPJPessoa start on the supplier columns, and
// HabilitaFornecedorOuCliente binds them to the customer columns for a return.
const Campo kCampos[] = {
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit5, "DBEdit5", "CODIGO_EMPRESA", "", 8, 24, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit1, "DBEdit1", "CODIGO_FORNECEDOR", "", 8, 68, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoa, "DBEdtCNPJPessoa", "CGC_FORNECEDOR", "CNPJ/CPF", 76, 68, 130},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit28, "DBEdit28", "SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 8, 112, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit25, "DBEdit25", "DOCUMENTO", "", 240, 112, 70},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit30, "DBEdit30", "NUMERO_COMPLEMENTO", "Complemento", 316, 112, 70},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit4, "DBEdit4", "NOTA_ENTRADA", "Número", 8, 156, 80},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit3, "DBEdit3", "SERIE", "Série", 96, 156, 40},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit2, "DBEdit2", "ESPECIE", "Espécie", 144, 156, 50},
    {&TF_Nota_Entrada_Detalhe_Novo::dbDataEmissao, "dbDataEmissao", "DATA_EMISSAO", "Emissão", 202, 156, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1, "DBDateEdit1", "DATA_ENTRADA", "Entrada", 300, 156, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumento, "DBEdtModeloDocumento", "CODIGO_MODELO_DOCUMENTO", "Modelo",
     398, 156, 50},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFe, "DBEdit_ChaveAcessoNFe", "CHAVE_ACESSO_NFE",
     "Chave de Acesso", 8, 200, 380},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit27, "DBEdit27", "VALOR_IPI", "IPI", 428, 200, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit29, "DBEdit29", "VALOR_SERVICO", "Valor Serviço", 526, 200, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit26, "DBEdit26", "SUBSTITUICAO_ICMS", "ICMS Substituição", 624, 200, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit7, "DBEdit7", "TOTAL_PRODUTOS", "Valor Produtos", 8, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit8, "DBEdit8", "DESCONTOS", "Descontos", 116, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit6, "DBEdit6", "FRETE", "Frete", 224, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit9, "DBEdit9", "DESPESAS_ACESSORIAS", "Despesas Acessórias", 332, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit10, "DBEdit10", "VALOR_TOTAL", "Valor Total", 470, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBETimbrado, "DBETimbrado", "NUMERO_TIMBRADO", "Timbrado", 600, 244, 100}};

}

// The order of construction matters: the header fields come first because the placeholders copy
// their bounds, the tabs follow, and the handlers are attached last because they point at controls
// of several tabs. Lista is kept as a reference and its data source feeds the fields, so the list
// form must outlive this one.
TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(Component* AOwner, TF_Nota_Entrada_Novo& Lista)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Novo"), Lista_(Lista)
{
    Caption = "Detalhes Nota Entrada";
    Width = 1000;
    Height = 700;
    b_conferir_nota = CriaBotaoBarra(*this, ToolBar1, "b_conferir_nota", "&Fechar Nota", "Fecha/Reabre a Nota", 90);
    b_conferir_nota->OnClick = [this](Component* s) { b_conferir_notaClick(s); };
    FecharNota1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "FecharNota1", "Fechar Nota", "");
    FecharNota1->OnClick = [this](Component*) {
        // The menu item calls the button's handler directly, which would skip the disabled state
        // of the button. The test keeps the two in step, so a cancelled or denied invoice cannot
        // be closed from the menu either.
        if (b_conferir_nota->Enabled)
            b_conferir_notaClick(b_conferir_nota);
    };
    pnTopoEsquerdo = new Panel(this, "pnTopoEsquerdo", this);
    pnTopoEsquerdo->Align = AlignMode::Top;
    pnTopoEsquerdo->Height = kAlturaCabecalho;
    lblEmpresa = new Label(this, "lblEmpresa", pnTopoEsquerdo);
    lblEmpresa->Caption = "Empresa";
    Posiciona(lblEmpresa, 8, 8, 80, 14);
    Label1 = new Label(this, "Label1", pnTopoEsquerdo);
    Label1->Caption = "Fornecedor";
    Posiciona(Label1, 8, 52, 80, 14);
    // The caption stands 16 above its field and is 40 wider. DBEdit4, at top 156 and 80 wide, gets
    // its label at top 140 with a width of 120.
    for (const Campo& c : kCampos) {
        auto* edit = new DBEdit(this, c.nome, pnTopoEsquerdo);
        Posiciona(edit, c.esquerda, c.topo, c.largura, 21);
        edit->SetDataSource(&Lista.DS_Nota_Entrada);
        edit->SetDataField(c.campo);
        // The label's name is "lbl" plus the field's name. ExibeDocumentoComplemento looks up
        // "lblDBEdit30" by that name, so renaming a field here or changing the prefix breaks that
        // lookup.
        if (*c.legenda) {
            auto* legenda = new Label(this, std::string("lbl") + c.nome, pnTopoEsquerdo);
            legenda->Caption = c.legenda;
            Posiciona(legenda, c.esquerda, c.topo - 16, c.largura + 40, 14);
        }
        // Stores the control in the member named by the table row. From here on DBEdit1 and the
        // others can be used by name, which the placeholders just below depend on.
        this->*c.edit = edit;
    }
    // Builds an unbound edit with the very bounds of a partner field, to lie over it and show a
    // hint text while both partner fields are empty. Tab skips it, so the keyboard goes to the
    // real field, and a click on it arrives through OnEnter.
    const auto marcador = [&](const char* nome, const char* texto, const DBEdit* campo) {
        auto* e = new Edit(this, nome, pnTopoEsquerdo);
        Posiciona(e, campo->Left, campo->Top, campo->Width, campo->Height);
        e->SetText(texto);
        e->TabStop = false;
        return e;
    };
    edtCodTransparente = marcador("edtCodTransparente", "Código", DBEdit1);
    edtCNPJTransparente = marcador("edtCNPJTransparente", "CNPJ", DBEdtCNPJPessoa);
    edtCodTransparente->OnEnter = [this](Component* s) { edtCodTransparenteEnter(s); };
    edtCNPJTransparente->OnEnter = [this](Component* s) { edtCNPJTransparenteEnter(s); };
    edtCodTransparente->OnExit = [this](Component* s) { edtCodTransparenteExit(s); };
    edtCNPJTransparente->OnExit = edtCodTransparente->OnExit;
    ImgNotaImportada = new Image(this, "ImgNotaImportada", pnTopoEsquerdo);
    Posiciona(ImgNotaImportada, 396, 198, 24, 24);
    ImgNotaImportada->Hint = "Nota Importada, válida no SEFAZ";
    ImgNotaImportada->ShowHint = true;
    ImgNotaImportada->Visible = false;
    DBText1 = new DBText(this, "DBText1", pnTopoEsquerdo);
    Posiciona(DBText1, 214, 72, 360, 14);
    DBText1->SetDataSource(&Lista.DS_Nota_Entrada);
    DBText1->SetDataField("RAZAO_SOCIAL_FORNECEDOR");
    b_categoria = new SpeedButton(this, "b_categoria", pnTopoEsquerdo);
    b_categoria->Caption = "...";
    b_categoria->Hint = "Pesquisa Categoria (F3)";
    Posiciona(b_categoria, 70, 112, 21, 21);
    b_categoria->OnClick = [this](Component* s) { b_categoriaClick(s); };
    // The two search buttons that differ in name, hint, place and handler. Member pointers let one
    // loop create both and store each in its own member.
    const struct {
        SpeedButton* TF_Nota_Entrada_Detalhe_Novo::* botao;
        const char* nome;
        const char* dica;
        int esquerda;
        int topo;
        void (TF_Nota_Entrada_Detalhe_Novo::*clique)(Component*);
    } botoes[] = {{&TF_Nota_Entrada_Detalhe_Novo::b_empresa, "b_empresa", "Pesquisa Empresa (F3)", 70, 24,
                   &TF_Nota_Entrada_Detalhe_Novo::b_empresaClick},
                  {&TF_Nota_Entrada_Detalhe_Novo::b_fornecedor, "b_fornecedor", "Pesquisa Fornecedor (F3)", 208, 68,
                   &TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick}};
    for (const auto& b : botoes) {
        SpeedButton* botao = this->*b.botao = new SpeedButton(this, b.nome, pnTopoEsquerdo);
        botao->Caption = "...";
        botao->Hint = b.dica;
        Posiciona(botao, b.esquerda, b.topo, 21, 21);
        // The handler pointer is copied into the lambda. The table is local to the constructor, so
        // a captured reference to its row would dangle by the time of the first click.
        botao->OnClick = [this, clique = b.clique](Component* s) { (this->*clique)(s); };
    }
    panel_Solicitante = new Panel(this, "panel_Solicitante", pnTopoEsquerdo);
    Posiciona(panel_Solicitante, 730, 320, 260, 44);
    panel_Solicitante->Visible = false;
    auto* lblSolicitante = new Label(this, "lblSolicitante", panel_Solicitante);
    lblSolicitante->Caption = "Solicitante";
    Posiciona(lblSolicitante, 0, 0, 100, 14);
    DBEdit11 = new DBEdit(this, "DBEdit11", panel_Solicitante);
    Posiciona(DBEdit11, 0, 20, 60, 21);
    DBEdit11->SetDataSource(&Lista.DS_Nota_Entrada);
    DBEdit11->SetDataField("CODIGO_FUNCIONARIO");
    b_solicitante = new SpeedButton(this, "b_solicitante", panel_Solicitante);
    b_solicitante->Caption = "...";
    b_solicitante->Hint = "Pesquisa Solicitante (F3)";
    Posiciona(b_solicitante, 62, 20, 21, 21);
    b_solicitante->OnClick = [this](Component* s) { b_solicitanteClick(s); };
    DBTextSolicitante = new DBText(this, "DBTextSolicitante", panel_Solicitante);
    Posiciona(DBTextSolicitante, 88, 24, 170, 14);
    DBTextSolicitante->SetDataSource(&Lista.DS_Nota_Entrada);
    DBTextSolicitante->SetDataField("NOME");
    GroupBox1 = new GroupBox(this, "GroupBox1", pnTopoEsquerdo);
    GroupBox1->Caption = "Ordem Compra";
    Posiciona(GroupBox1, 730, 100, 260, 80);
    GroupBox1->Visible = false;
    grdOrdemCompra = new DBGrid(this, "grdOrdemCompra", GroupBox1);
    Posiciona(grdOrdemCompra, 8, 18, 244, 56);
    grdOrdemCompra->SetDataSource(&DS_Ordem_Compra_Entregue);
    grdOrdemCompra->Columns = {{"NUMERO_ORDEM_COMPRA", "Ordem Compra", 110}, {"ANO_ORDEM_COMPRA", "Ano", 60}};
    panel_propriedade = new Panel(this, "panel_propriedade", pnTopoEsquerdo);
    Posiciona(panel_propriedade, 600, 52, 390, 44);
    panel_propriedade->Visible = false;
    auto* lblPropriedade = new Label(this, "lblPropriedade", panel_propriedade);
    lblPropriedade->Caption = "Propriedade Rural";
    Posiciona(lblPropriedade, 0, 0, 120, 14);
    DBEdit32 = new DBEdit(this, "DBEdit32", panel_propriedade);
    Posiciona(DBEdit32, 0, 16, 60, 21);
    DBEdit32->SetDataSource(&Lista.DS_Nota_Entrada);
    DBEdit32->SetDataField("ID_PROPRIEDADE_RURAL");
    DBEdit32->OnExit = [this](Component* s) { DBEdit32Exit(s); };
    b_propriedade = new SpeedButton(this, "b_propriedade", panel_propriedade);
    Posiciona(b_propriedade, 62, 16, 21, 21);
    b_propriedade->Caption = "...";
    b_propriedade->Hint = "Pesquisa Propriedade Rural (F3)";
    b_propriedade->OnClick = [this](Component* s) { b_propriedadeClick(s); };
    DBTextPropriedade = new DBText(this, "DBTextPropriedade", panel_propriedade);
    Posiciona(DBTextPropriedade, 88, 20, 290, 14);
    DBTextPropriedade->SetDataSource(&Lista.DS_Nota_Entrada);
    DBTextPropriedade->SetDataField("DESC_PROPRIEDADE_RURAL");
    DBTextCategoria = new DBText(this, "DBTextCategoria", pnTopoEsquerdo);
    Posiciona(DBTextCategoria, 98, 116, 360, 14);
    DBTextCategoria->SetDataSource(&Lista.DS_Nota_Entrada);
    DBTextCategoria->SetDataField("NOME_CATEGORIA");
    CriaPaineisCategoria();
    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Align = AlignMode::Client;
    TabSheetItens = new TabSheet(this, "TabSheetItens", PageControl1);
    TabSheetItens->Caption = "I&tens";
    CriaAbaItens();
    CriaMoeda();
    // Before the financial tab: its distribution dialog takes this lookup's form.
    Q_ContaContabil.SQL().AddStrings(
        {"SELECT CC.CODIGO_CONTA_CONTABIL, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,",
         "       (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
         "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,",
         "       U.CODIGO_OBJETO_CUSTO, O.DESCRICAO",
         "  FROM TALVO_FIS.CONTA_CONTABIL CC",
         "  LEFT JOIN (SELECT CO.CODIGO_CONTA_CONTABIL, MIN(CO.CODIGO_OBJETO_CUSTO) CODIGO_OBJETO_CUSTO",
         "               FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO GROUP BY CO.CODIGO_CONTA_CONTABIL",
         "             HAVING COUNT(*) = 1) U ON U.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = U.CODIGO_OBJETO_CUSTO",
         " WHERE CC.CONTA = :CODIGO_EMPENHO",
         "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
         "                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"});
    Financeiro = new AbaFinanceiro(*this, Lista);
    PageControl2->SetActivePage(tbsTransporte);
    Documentos = new AbaDocumentosRelacionados(*this, Lista);
    Anexos = new AbaAnexos(*this, Lista);
    Invoices = new AbaInvoices(*this, Lista);
    RateioFrete = new AbaRateioFrete(*this, Lista);
    Tributacao = new AbaTributacao(*this, Lista);
    Divergencias = new ConferenciaDivergencias(*this, Lista);
    ChaveSefaz = new ChaveAcessoSefaz(*this, Lista, pnTopoEsquerdo);
    // The dataset belongs to the orders part of the financial tab, so the link can be made only
    // once Financeiro exists. The grid in GroupBox1 was created earlier and shows this data
    // through the same data source.
    DS_Ordem_Compra_Entregue.SetDataSet(&Financeiro->Ordens->Q_Ordem_Compra_Entregue);
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdtCNPJPessoa->OnExit = [this](Component* s) { DBEdtCNPJPessoaExit(s); };
    DBEdit5->OnExit = [this](Component* s) { DBEdit5Exit(s); };
    DBEdit28->OnExit = [this](Component* s) { DBEdit28Exit(s); };
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    DBEdit17->OnExit = [this](Component* s) { DBEdit17Exit(s); };
    DBEdit13->OnExit = [this](Component* s) { DBEdit13Exit(s); };
    DBEdit19->OnExit = [this](Component* s) { DBEdit19Exit(s); };
    DBEdit22->OnExit = [this](Component* s) { DBEdit22Exit(s); };
    DBEdit11->OnExit = [this](Component* s) { DBEdit11Exit(s); };
    DBETimbrado->OnExit = [this](Component* s) { DBETimbradoExit(s); };
    DBEdit16->OnExit = [this](Component* s) { DBEdit16Exit(s); };
    DBEdit1->OnEnter = [this](Component* s) { DBEdit1Enter(s); };
    DBEdtCNPJPessoa->OnEnter = DBEdit1->OnEnter;
    // Both partner fields lead to the same handler, but it reacts only while the code field has
    // the focus. Writing to the record from code therefore does not clear the closings.
    DBEdit1->OnChange = [this](Component* s) { DBEdit1Change(s); };
    DBEdtCNPJPessoa->OnChange = [this](Component* s) { DBEdit1Change(s); };
    DBDateEdit1->OnEnter = [this](Component* s) { DBDateEdit1Enter(s); };
    DBDateEdit1->OnExit = [this](Component* s) { DBDateEdit1Exit(s); };
    dbDataEmissao->OnEnter = [this](Component* s) { dbDataEmissaoEnter(s); };
    // F3 in a code field clicks its search button.
    const struct {
        DBEdit* campo;
        SpeedButton* botao;
        void (TF_Nota_Entrada_Detalhe_Novo::*clique)(Component*);
    } pesquisas[] = {
        {DBEdit13, b_transportadora, &TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick},
        {DBEdit32, b_propriedade, &TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick},
        {DBEdit19, btnCidadeOrigem, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick},
        {DBEdit22, btnCidadeDestino, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick},
        {DBEdit11, b_solicitante, &TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick},
        {DBEdit17, b_modalidade, &TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick},
        {DBEdtCNPJPessoa, b_fornecedor, &TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick},
        {DBEdit16, SpeedButton7, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click},
    };
    // The row is copied into the lambda because the table is local to the constructor. The row
    // holds the control pointers as they are at this moment, so the fields and buttons listed must
    // already have been created. The test of Enabled matters because the handler is called
    // directly, not through the button.
    for (const auto& p : pesquisas)
        p.campo->OnKeyDown = [this, p](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && p.botao->Enabled)
                (this->*p.clique)(p.botao);
        };
    DBEdit1->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit1KeyDown(s, Key, Shift); };
    DBEdit5->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit5KeyDown(s, Key, Shift); };
    DBEdit28->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit28KeyDown(s, Key, Shift); };
    DBEdit7->OnEnter = [this](Component* s) { DBEdit7Enter(s); };
    DBEdit7->OnExit = [this](Component* s) { DBEdit7Exit(s); };
    DBEdit8->OnExit = [this](Component* s) { DBEdit8Exit(s); };
    DBEdit9->OnEnter = [this](Component* s) { DBEdit9Enter(s); };
    DBEdit6->OnExit = [this](Component* s) { DBEdit6Exit(s); };
    DBEdit26->OnExit = [this](Component* s) { DBEdit26Exit(s); };
    // Freight and ST are the items' sums: never typed.
    DBEdit6->Enabled = false;
    DBEdit26->Enabled = false;
    DBEdit27->OnExit = [this](Component* s) { DBEdit27Exit(s); };
    DBEdit29->OnExit = [this](Component* s) { DBEdit29Exit(s); };
    DBEdit9->OnExit = [this](Component* s) { DBEdit9Exit(s); };
    DBEdit10->OnEnter = [this](Component* s) { DBEdit10Enter(s); };

    Q_VerificaNotasReferenciadas.SQL().AddStrings(
        {"SELECT talvo_mat.pkg_nota_entrada.verificanotareferenciada(:sequencial_nota_entrada) referenciada FROM DUAL"});
    Q_NumeroNFe.SQL().AddStrings({"SELECT TALVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, :TIPO) NUMERO FROM DUAL"});
    Q_ItemPedidoBO.SQL().AddStrings(
        {"SELECT I.ID_BOLETIM_OCORRENCIA_DEV, I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO",
         "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B, TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I,",
         "       TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO IP",
         " WHERE I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV",
         "   AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
         "   AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND IP.MODO_EMBARQUE = 'L'",
         "   AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    Q_VerificaLoteValidade.SQL().AddStrings(
        {"SELECT L.SEQUENCIAL_ITEM_ENTRADA FROM TALVO_MAT.LOTE_VALIDADE L",
         " WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND L.ETIQUETA_IMPRESSA = 1"});
    // Modalities 0 and 1 are stored by their letters; versions after 3 offer every modality.
    Q_ModalidadeFrete.SQL().AddStrings(
        {"SELECT DECODE(M.CODIGO_MODALIDADE_FRETE, 0, 'C', 1, 'F', TO_CHAR(M.CODIGO_MODALIDADE_FRETE)) CODIGO,",
         "       SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) DESCRICAO",
         "  FROM TALVO_FIS.MODALIDADE_FRETE_NFE M",
         " WHERE M.CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9)",
         "    OR SUBSTR(:VERSAO_XML_NFE, 1, 1) IN ('4', '5', '6', '7', '8', '9')"});
    // The hook fills the version parameter just before the query opens. Callers need only close
    // and open it, and a new caller cannot forget the parameter.
    Q_ModalidadeFrete.BeforeOpen = [this](platform::db::Dataset& DataSet) { Q_ModalidadeFreteBeforeOpen(DataSet); };
    Q_EspecieSerie.SQL().AddStrings({"SELECT ESPECIE_PADRAO, SERIE_PADRAO, FORMATO_SERIE FROM TALVO_FIS.MODELO_DOCUMENTO_EFD",
                                     " WHERE CODIGO = :CODIGO"});
    // This hook likewise binds the model code of the current record on each opening, so
    // EspecieSeriePadrao passes no parameter itself.
    Q_EspecieSerie.BeforeOpen = [this](platform::db::Dataset& DataSet) { Q_EspecieSerieBeforeOpen(DataSet); };
    // Selecting from DUAL with two left joins returns a row even for a company that has no sales
    // or financial parameters. Its columns are then null, apart from the two with a default: the
    // XML version becomes 3.10 and the compensation flag 0. Callers can read the fields without
    // testing for an empty result.
    Q_Parametros.SQL().AddStrings(
        {"SELECT V.SERIE_MATERIA_PRIMA, V.ESPECIE_MATERIA_PRIMA, V.CONTROLA_NUMERACAO_NOTA,",
         "       V.ESPECIE_DEVOLUCAO_SAIDA, V.SERIE_DEVOLUCAO_SAIDA, V.FECHAMENTO_FRETE_FATURAMENTO,",
         "       F.GERA_DESC_TIT_ACORDO_COMERCIAL, V.SERIE_NFE_ENT_PRODUTOR_RURAL, V.ESPECIE_NFE_ENT_PRODUTOR_RURAL,",
         "       V.LIMITE_QUEBRA_PESO, NVL(V.VERSAO_XML_NFE, '3.10') VERSAO_XML_NFE,",
         "       NVL(F.UTILIZA_COMPENSACAO_FINANCEIRA, 0) UTILIZA_COMPENSACAO_FINANCEIRA",
         "  FROM DUAL",
         "  LEFT JOIN TALVO_VEN.PARAMETROS V ON V.CODIGO_EMPRESA = :Codigo_empresa",
         "  LEFT JOIN TALVO_FIN.PARAMETROS F ON F.CODIGO_EMPRESA = :Codigo_empresa"});
    // Adds the minimum number of days to the entry date inside the query. An entry on 10 March
    // with a minimum of 5 days gives 15 March, and without a configured minimum the date comes
    // back unchanged. Unlike Q_Parametros, this one is empty when the company has no financial
    // parameters.
    Q_ParametrosFinanceiro.SQL().AddStrings(
        {"SELECT F.DIAS_MINIMO_VENCIMENTO, :data_entrada + NVL(F.DIAS_MINIMO_VENCIMENTO, 0) DATA_VENCIMENTO,",
         "       NVL(F.APROVA_TITULO_FECHAMENTO_NOTA, 0) APROVA_TITULO_FECHAMENTO_NOTA,",
         "       NVL(F.PERMITE_APROVACAO_CRIADOR, 0) PERMITE_APROVACAO_CRIADOR",
         "  FROM TALVO_FIN.PARAMETROS F",
         " WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
}

// Closing first makes the query run again for the company now in the record. A plain open could
// leave the row of the company shown before.
void TF_Nota_Entrada_Detalhe_Novo::AbreParametros()
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("Codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Parametros.Open();
}

// Keeps a row that is already loaded, whatever company it was read for. Code that needs the
// parameters of a company just changed has to call AbreParametros instead.
void TF_Nota_Entrada_Detalhe_Novo::AbreParametrosSeFechado()
{
    if (!Q_Parametros.Active())
        AbreParametros();
}

// The date is passed in instead of being read from the record, so a caller can ask for the
// earliest due date of an entry date that is not stored yet.
void TF_Nota_Entrada_Detalhe_Novo::AbreParametrosFinanceiro(const Variant& DataEntrada)
{
    Q_ParametrosFinanceiro.Close();
    Q_ParametrosFinanceiro.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ParametrosFinanceiro.ParamByName("data_entrada").SetValue(DataEntrada);
    Q_ParametrosFinanceiro.Open();
}

// The components are destroyed in the body, which runs before the members of this class are
// destroyed. Their handlers capture this object and use those members, so the order must stay.
TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo() { DestroyComponents(); }

// Precondition: the grid has a column for this field, because the result of the search is
// dereferenced as it comes. The reference points into the grid's column list, so fetch it again
// after the columns are replaced.
Column& U_Nota_Entrada_Detalhe_Novo::Coluna(DBGrid& Grade, const std::string& Campo)
{
    return *std::find_if(Grade.Columns.begin(), Grade.Columns.end(),
                         [&](const Column& c) { return c.FieldName == Campo; });
}

// Binds the partner code, the tax number and the name to the customer or the supplier columns. The
// binding is itself the record of the mode: ModoCliente reads it back, so changing the data field
// of DBEdit1 elsewhere would switch the whole partner lookup. Only the value 1 means customer.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao)
{
    const bool cliente = Devolucao == 1;
    Label1->Caption = cliente ? "Cliente" : "Fornecedor";
    DBEdit1->SetDataField(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");
    DBEdtCNPJPessoa->SetDataField(cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR");
    DBText1->SetDataField(cliente ? "RAZAO_SOCIAL_CLIENTE" : "RAZAO_SOCIAL_FORNECEDOR");
}

// The button is switched together with the field because the F3 handlers test the button, not the
// field. Disabling the field alone would leave the search reachable.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaPesquisa(DBEdit* Campo, SpeedButton* Botao, bool Habilita)
{
    Campo->Enabled = Habilita;
    Campo->Color = Habilita ? clWindow : clMenu;
    Botao->Enabled = Habilita;
}

// Looks the account up by its number, for the invoice's company or for a company that has it as a
// branch. The query fills the cost object only if the account has exactly one, through HAVING
// COUNT(*) = 1. With two or more the count tells so and the code stays null, which leaves the
// choice to the caller.
void TF_Nota_Entrada_Detalhe_Novo::verifica_conta_contabil(const Variant& Empenho)
{
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("CODIGO_EMPENHO").SetValue(Empenho);
    Q_ContaContabil.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ContaContabil.Open();
    // The header enters edit mode even if the account was not found. An insertion or an edit
    // already under way is left as it is.
    if (MainTable->State() == platform::db::DatasetState::Browse)
        MainTable->Edit();
}

// The inner join returns nothing when the invoice has no electronic invoice linked to it. That
// case, like a null status, is reported as "D", so callers get a letter and need no test for null.
std::string TF_Nota_Entrada_Detalhe_Novo::retornaSituacaoNfe(double SequencialNotaEntrada)
{
    const Variant situacao =
        U_TALVO::PrimeiroValor({"SELECT NFE.SITUACAO FROM TALVO_MAT.NOTA_ENTRADA N",
                                " INNER JOIN TALVO_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
                                " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
                               {{"SEQ", Variant(SequencialNotaEntrada)}});
    return situacao.IsNull() ? "D" : situacao.AsString();
}

// The state fields the save rules read; a closed, cancelled or denied invoice offers to reopen.
void TF_Nota_Entrada_Detalhe_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // The handler is set each time the form is shown and is passed whether the commit was a
    // deletion.
    OnCommit = [this](bool Exclusao) { EnviaWebhookReclassificacao(Exclusao); };
    AbreParametros();
    // Holds the stored number only for an invoice opened in edit state. In the other states it is
    // 0, which stands for no earlier number.
    numero_antigo = MainTable->State() == DatasetState::Edit ? MainTable->FieldByName("NOTA_ENTRADA").AsFloat() : 0;
    auxT = MainTable->State() == DatasetState::Insert ? 0 : 1;
    const Variant gerarItens = U_TALVO::LeConfiguracao("GERAR_ITEM_ENTRADA");
    GERAR_ITEM_ENTRADA = gerarItens.IsNull() ? 0 : gerarItens.AsInteger();
    ErroChaveAcessoSefaz = "N";
    const Variant rural =
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NFE_PRODUTOR_RURAL", "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                              MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    vNFE_Produtor_Rural = rural.IsNull() ? 0 : rural.AsInteger();
    const Variant plano = U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = plano.IsNull() ? 0 : plano.AsInteger();
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    // Also gives a form reused after a closing its controls back.
    HabilitaEdicaoNota(MainTable->FieldByName("SITUACAO_NOTA").AsString() != "O");
    // Must follow HabilitaEdicaoNota, since it narrows what that call has just opened. The
    // statuses F, C, R and O lock the screen.
    ativaDesativaTela(situacao != "F" && situacao != "C" && situacao != "R" && situacao != "O");
    // Only C and R also disable the closing button. With F or O the screen is locked but the
    // button stays usable, which is how such an invoice can be reopened.
    b_conferir_nota->Enabled = situacao != "C" && situacao != "R";
    HabilitaFornecedorOuCliente(MainTable->FieldByName("DEVOLUCAO").AsInteger());
    // A new invoice chooses its category and currency; a stored one keeps both.
    const bool nova = MainTable->State() == DatasetState::Insert;
    HabilitaPesquisa(DBEdit28, b_categoria, nova);
    HabilitaPesquisa(DBEdit31, b_moeda, nova);
    // Needs the partner binding chosen by HabilitaFornecedorOuCliente above, because it tests the
    // columns that the two fields are bound to. Run earlier, it would look at the supplier columns
    // for a return.
    ExibeCamposTransparentes();
    PageControl1->SetActivePage(TabSheetItens);
    AbreItens();
    // The partner as loaded is the baseline for BuscaParceiro. Without it the first exit from an
    // untouched partner field would look like a change and could replace the carrier.
    v_codigo_cliente_old = MainTable->FieldByName("CODIGO_CLIENTE").AsFloat();
    v_codigo_fornecedor_old = MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat();
    vCGCFornecedorold = MainTable->FieldByName("CODIGO_FORNECEDOR").AsString();
    valida_ordem_compra_animais = true;
    V_Carrega_CPF_CNPJ = true;
    AbreModalidadeFrete();
    // The category as loaded is the baseline for DBEdit28Exit, which keeps the stored category
    // name while the category is unchanged.
    v_sequencial_categoria_entrada_old = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    v_codigo_modelo_documento_old = MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString();
    LeIndicadoresCategoria(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    AplicaGruposOrdem(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    AplicaPaineisCategoria(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    AplicaAbaImpostos(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // The plate shows as the invoice's transport modality asks.
    ExibePlacaVeiculo(MainTable->FieldByName("UTILIZA_PLACA").AsInteger() == 1);
    habilitaDesabilitaCampos();
    ExibeDocumentoComplemento();
    // A stored invoice starts at its number, or at its items while the number is locked.
    if (!nova && DBEdit4->CanFocus())
        DBEdit4->SetFocus();
    else if (!nova && TabSheetItens->CanFocus())
        TabSheetItens->SetFocus();
    Divergencias->AoMostrarCabecalho();
    Financeiro->AoMostrarCabecalho();
    ChaveSefaz->AoMostrarCabecalho();
    Invoices->ExibeAba(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    RateioFrete->ExibeAba(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    LembraValoresRateados();
    // A company of country 5860 names its ICMS group IVA.
    auto& configuracao = Lista_.Q_ConfigTalvo;
    // The configuration query is shared with the list form and may be open already, so it is
    // opened only when needed and is left open.
    if (!configuracao.Active())
        configuracao.Open();
    const bool iva = !configuracao.IsEmpty() && configuracao.FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860;
    Tributacao->GrIcmsIpi->Caption = iva ? "IVA" : " ICMS/IPI/PIS/COFINS/ISS ";
    // A foreign partner's number is shown as typed.
    if (MainTable->FieldByName("TIPO_ENTIDADE").AsString() == "E") {
        MainTable->FieldByName("NOTA_ENTRADA").DisplayFormat = "";
        MainTable->FieldByName("NOTA_ENTRADA").EditMask = "";
    }
    Financeiro->Ordens->ExibeCartaFrete();
    // A divergence the closing found opens the conference.
    if (Divergencias->encontrouDivergencia) {
        // The change handler is called by hand after the page is set, so the conference tab is
        // prepared just as when the user selects it.
        PageControl1->SetActivePage(Divergencias->TabSheetConferencia);
        PageControl1Change(PageControl1);
    }
    // An expense-contract invoice the XML import has just written takes the instalment chosen there.
    if (NotaAbertaPelaImportacao && contrato_despesa == 1) {
        // The import may leave the record in browse state, where a field cannot be written, so
        // editing starts first. The exit of the instalment field is then run by hand, because a
        // number written from code does not leave the field.
        if (!EmEdicao())
            MainTable->Edit();
        MainTable->FieldByName("NUMERO_TITULO").SetAsString(Lista_.v_numero_titulo);
        Financeiro->edtParcelaExit(Financeiro->edtParcela);
    }
    V_Ressarcimento_Automatico = RetornaRessarcimentoAutomatico();
}

// The complement number shows by configuration; the document edit, when configured, comes first.
void TF_Nota_Entrada_Detalhe_Novo::ExibeDocumentoComplemento()
{
    // A configuration value that is missing counts as off, and so does a number other than 1.
    const auto ligado = [](const char* Coluna) {
        const Variant valor = U_TALVO::LeConfiguracao(Coluna);
        return !valor.IsNull() && valor.AsFloat() == 1;
    };
    auto* legenda = static_cast<Control*>(FindComponent("lblDBEdit30"));
    DBEdit30->Visible = ligado("VISUALIZA_NUMERO_COMPLEMENTO");
    legenda->Visible = DBEdit30->Visible;
    const bool documento = ligado("DOCUMENTO_NOTA_ENTRADA");
    DBEdit25->Visible = documento;
    // The caption was placed once, at left 316, and is not moved with its field. With the document
    // field shown, the complement stands at 316 under its caption. Without it the complement moves
    // to 240, so the caption is hidden even though the field may be visible.
    if (!documento)
        legenda->Visible = false;
    DBEdit25->Left = documento ? 240 : 316;
    DBEdit25->TabOrder = documento ? 3 : 4;
    DBEdit30->Left = documento ? 316 : 240;
    DBEdit30->TabOrder = documento ? 4 : 3;
}

// Two questions can veto the closing. A refusal sets the action to None and returns before the
// base class runs, so the datasets stay open and the user goes on where he was. The base class may
// also refuse, and for that reason the action is tested again before the header is reopened.
void TF_Nota_Entrada_Detalhe_Novo::FormClose(Component* Sender, CloseAction& Action)
{
    const auto pergunta = [](const char* Texto) {
        return MessageDlg(Texto, MsgDlgType::Confirmation, mbYesNo) == mrYes;
    };
    // The invoices' sum is compared with the total only while their tab is shown, that is, for a
    // category that uses it. The comparison is made in cents, so a difference in the far decimals
    // of two doubles does not raise the question.
    if (Invoices->TabInvoice->TabVisible &&
        !platform::text::SameCents(Invoices->valor_total_invoice, MainTable->FieldByName("VALOR_TOTAL").AsFloat()) &&
        !pergunta(kSomaInvoicesDiferente)) {
        Action = CloseAction::None;
        return;
    }
    // Status D asks for confirmation unless the form was opened for the approval of payable
    // titles. If the user stays, the header enters edit mode so that the divergences can be worked
    // on at once.
    if (!Lista_.v_AprovacaoTituloPagar && MainTable->FieldByName("SITUACAO").AsString() == "D" &&
        !pergunta(kSairComDivergencias)) {
        Action = CloseAction::None;
        if (!EmEdicao())
            MainTable->Edit();
        return;
    }
    TF_DetailGrid2::FormClose(Sender, Action);
    Q_Item_Entrada.Close();
    Divergencias->Recepcao->Q_DivergenciaRecepcaoFisica.Close();
    Divergencias->Recepcao->Q_DivergenciaRecepcaoFisicaDet.Close();
    // Reading the header again is meant for a real closing, so that the list shows what is stored.
    // Doing it after a refusal would take the record away from a form still in use.
    if (Action != CloseAction::None) {
        MainTable->Close();
        MainTable->Open();
    }
    ChaveSefaz->TimerSefaz->SetEnabled(false);
}

// The common guard of the handlers: the header exists and is being edited or inserted. Exits also
// run while the user only looks at an invoice, and writing to a field in browse state would fail.
bool TF_Nota_Entrada_Detalhe_Novo::EmEdicao() const
{
    return MainTable && (MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert);
}

// The mode is read from the binding and not from the DEVOLUCAO column, so it agrees with what the
// fields show even while the category is being changed.
bool TF_Nota_Entrada_Detalhe_Novo::ModoCliente() const { return DBEdit1->DataLink.FieldName() != "CODIGO_FORNECEDOR"; }

// Call this after the comparison with the previous partner, as BuscaParceiro does. Called earlier,
// it would hide the change from that comparison.
void TF_Nota_Entrada_Detalhe_Novo::LembraParceiro()
{
    v_codigo_cliente_old = MainTable->FieldByName("CODIGO_CLIENTE").AsFloat();
    v_codigo_fornecedor_old = MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat();
}

// The state of the rural property's city goes to the partner's state.
void TF_Nota_Entrada_Detalhe_Novo::PreenchePropriedadeUf()
{
    if (MainTable->FieldByName("ID_PROPRIEDADE_RURAL").IsNull())
        return;
    // The city of the property's postal code comes first, and the city stored on the property is
    // used only when the postal code leads to none.
    const Variant uf = U_TALVO::PrimeiroValor(
        {"SELECT CI.UF FROM TALVO_VEN.V_PROPRIEDADE_RURAL PR",
         "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = PR.CEP",
         "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = NVL(CE.CODIGO_CIDADE, PR.CODIGO_CIDADE)",
         " WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"},
        {{"ID_PROPRIEDADE_RURAL", MainTable->FieldByName("ID_PROPRIEDADE_RURAL").AsVariant()}});
    // If no state is found, the one taken from the partner's own record stays.
    if (!uf.IsNull())
        MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(uf);
}

// Leaving either partner field looks the partner up; the remembered supplier and the placeholders follow in
// every case.
void TF_Nota_Entrada_Detalhe_Novo::ConfirmaParceiro(Control* Origem, DBEdit* Outro)
{
    // The closing steps kept in one place because they run on success and on failure alike. The
    // control being left is passed on, since it may still count as focused while its exit runs.
    const auto conclui = [this, Origem] {
        vCGCFornecedorold = MainTable->FieldByName("CODIGO_FORNECEDOR").AsString();
        codigo_fornecedor_pesquisa_lupa = 0;
        ExibeCamposTransparentes(Origem);
    };
    try {
        BuscaParceiro(Origem, Outro);
    } catch (...) {
        // An inactive partner aborts the lookup with an exception. The remembered supplier and the
        // placeholders must be right even then, so the steps run before the same exception goes on
        // to its handler.
        conclui();
        throw;
    }
    conclui();
}

void TF_Nota_Entrada_Detalhe_Novo::BuscaParceiro(Control* Origem, DBEdit* Outro)
{
    if (!EmEdicao())
        return;
    // Emptying one of the two fields empties the other, so that the code and the tax number cannot
    // name different partners. The cast is to a reference and throws for another kind of control,
    // so Origem must be one of the data-bound edits.
    if (platform::text::Trim(dynamic_cast<DBEdit&>(*Origem).Text()).empty())
        MainTable->FieldByName(Outro->DataLink.FieldName()).Clear();
    // Tells CarregaFornecedor and CarregaCliente which field was left, and so whether to search by
    // code or by tax number. It must be set before either is called.
    ctrl = Origem;
    if (ModoCliente())
        CarregaCliente();
    else
        CarregaFornecedor();
    // The order counts: for a partner without rural properties this call clears the property, and
    // PreenchePropriedadeUf then finds none and keeps the partner's state. The other way round,
    // the state of the previous partner's property would overwrite it.
    VerificaPropriedadeRural();
    PreenchePropriedadeUf();
    if (MainTable->FieldByName("CODIGO_CLIENTE").AsFloat() != v_codigo_cliente_old ||
        MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat() != v_codigo_fornecedor_old)
        AtualizaTransportadoraParceiro();
    LembraParceiro();
}

// Proposes the partner itself as the carrier, by finding a carrier registered under the same
// entity. It applies to document model 57 while the transport tab is shown.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaTransportadoraParceiro()
{
    Query& Q = *MainTable;
    if (Q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() != "57" || !tbsTransporte->TabVisible)
        return;
    // A filled customer code wins over the supplier code. The same choice selects the join below,
    // so the parameter and the table agree.
    const bool cliente = !platform::text::Trim(Q.FieldByName("CODIGO_CLIENTE").AsString()).empty();
    const Variant parceiro = Q.FieldByName(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").AsVariant();
    const bool insercao = Q.State() == DatasetState::Insert;
    auto& transportadora = Q.FieldByName("SEQUENCIAL_TRANSPORTADORA");
    // Without a partner, a new invoice loses the carrier proposed for the former one. A stored
    // invoice keeps its carrier.
    if (parceiro.IsNull() || parceiro.AsFloat() <= 0) {
        if (insercao && !transportadora.IsNull()) {
            transportadora.Clear();
            Q.FieldByName("RAZAO_SOCIAL").Clear();
        }
        return;
    }
    // An entity may be registered as a carrier more than once. MIN settles on the lowest code, so
    // carriers 12 and 30 of one entity give 12. It also returns a single null row when there is
    // none.
    const Variant doParceiro = U_TALVO::PrimeiroValor(
        {"SELECT MIN(T.SEQUENCIAL_TRANSPORTADORA) FROM TALVO_VEN.TRANSPORTADORA T",
         " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE",
         cliente ? " INNER JOIN TALVO_FIN.CLIENTE P ON P.ID_ENTIDADE = E.ID_ENTIDADE AND P.CODIGO_CLIENTE = :PARCEIRO"
                 : " INNER JOIN TALVO_MAT.FORNECEDOR P ON P.ID_ENTIDADE = E.ID_ENTIDADE AND P.CODIGO_FORNECEDOR = :PARCEIRO"},
        {{"PARCEIRO", parceiro}});
    const double atual = transportadora.AsFloat();
    if (doParceiro.IsNull())
        transportadora.Clear();
    else if (transportadora.IsNull() || atual != doParceiro.AsFloat()) {
        // The user is asked only before a stored invoice's carrier is replaced. If it has carrier
        // 7 and the partner is carrier 12, the question appears. On a new invoice, or with no
        // carrier or 0, 12 is written straight away.
        const bool pergunta = !insercao && !transportadora.IsNull() && atual != 0;
        if (!pergunta || MessageDlg(kAlterarTransportadora, MsgDlgType::Confirmation, mbYesNo) == mrYes)
            transportadora.SetValue(doParceiro);
    }
    // Brings the name, the plate and its state in line with the code, whichever branch was taken
    // above. It also refuses an inactive carrier.
    DBEdit13Exit(this);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Exit(Component*) { ConfirmaParceiro(DBEdit1, DBEdtCNPJPessoa); }

// Remembers the supplier on entry. If the code is the same on exit, CarregaFornecedor skips the
// lookup, which would otherwise clear the contract and title fields of an invoice the user merely
// tabbed through.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Enter(Component*)
{
    vCGCFornecedorold = MainTable->FieldByName("CODIGO_FORNECEDOR").AsString();
    ExibeCamposTransparentes();
}

void TF_Nota_Entrada_Detalhe_Novo::ExibeCamposTransparentes(const Control* Saindo)
{
    // A field counts as free when its column is empty and the user is not typing in it. The field
    // being left is treated as not focused, because during its own exit it may still report the
    // focus and the placeholder would then stay hidden.
    const auto livre = [this, Saindo](const DBEdit* campo) {
        return platform::text::Trim(MainTable->FieldByName(campo->DataLink.FieldName()).AsString()).empty() &&
               (campo == Saindo || !campo->Focused());
    };
    // The placeholders appear or vanish together: with a code typed, a hint over the empty tax
    // number would suggest that it is still to be filled in.
    const bool marcadores = livre(DBEdit1) && livre(DBEdtCNPJPessoa);
    for (const auto& [marcador, campo] : {std::pair<Edit*, DBEdit*>{edtCodTransparente, DBEdit1},
                                          std::pair<Edit*, DBEdit*>{edtCNPJTransparente, DBEdtCNPJPessoa}}) {
        if (marcadores) {
            marcador->BringToFront();
            campo->SendToBack();
        } else {
            marcador->SendToBack();
            campo->BringToFront();
        }
    }
    // The rural property panel follows the partner as well. While the record is being edited, a
    // partner without properties makes this call clear the property, so it is more than a repaint.
    VerificaPropriedadeRural();
}

// The real field is brought forward before it gets the focus. The test of Showing avoids focusing
// a control while the form is not on screen.
void TF_Nota_Entrada_Detalhe_Novo::MostraCampoParceiro(Edit* Marcador, DBEdit* Campo)
{
    Marcador->SendToBack();
    Campo->BringToFront();
    if (Showing() && Campo->CanFocus())
        Campo->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Novo::edtCodTransparenteEnter(Component*) { MostraCampoParceiro(edtCodTransparente, DBEdit1); }

void TF_Nota_Entrada_Detalhe_Novo::edtCNPJTransparenteEnter(Component*)
{
    MostraCampoParceiro(edtCNPJTransparente, DBEdtCNPJPessoa);
}

// Closings chosen for one supplier do not fit another, so typing a code drops them. Changes made
// by the program, with the focus elsewhere, leave them alone.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Change(Component*)
{
    if (DBEdit1->Focused() && EmEdicao())
        Financeiro->Fechamentos->LimpaFechamentos();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoaExit(Component*) { ConfirmaParceiro(DBEdtCNPJPessoa, DBEdit1); }

// The supplier by its code, or by the CNPJ typed; one CNPJ of several codes asks which. An inactive
// entity is refused however the supplier was chosen.
void TF_Nota_Entrada_Detalhe_Novo::CarregaFornecedor()
{
    Query& Q = *MainTable;
    const Variant codigo = Q.FieldByName("CODIGO_FORNECEDOR").AsVariant();
    // An unchanged, non-zero code needs no lookup. The search button sets the remembered value to
    // "0" beforehand to get past this test, even if the user picks the same supplier again.
    if (!EmEdicao() || (Q.FieldByName("CODIGO_FORNECEDOR").AsString() == vCGCFornecedorold && !codigo.IsNull() &&
                        codigo.AsFloat() != 0))
        return;
    // What hangs on the former partner goes first: the customer fields, the contract and the title
    // with its value, number and due date. They would otherwise stay attached to a supplier they
    // do not belong to.
    for (const char* campo : {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CODIGO_CLIENTE_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
                              "UF_CLIENTE_FORNECEDOR", "ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO",
                              "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
        Q.FieldByName(campo).Clear();
    const bool porCNPJ = ctrl == DBEdtCNPJPessoa;
    Query fornecedores(nullptr, "Q_Fornecedor", "Data_Base");
    fornecedores.SQL().AddStrings({"SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE FROM TALVO_MAT.FORNECEDOR",
                                   " WHERE CODIGO_FORNECEDOR = :CODIGO OR CGC = :CGC"});
    // One of the two conditions is switched off. By tax number, the code is searched as 0. By
    // code, the tax number is null, and in SQL a comparison with null matches no row.
    fornecedores.ParamByName("CODIGO").SetValue(porCNPJ ? Variant(0) : codigo);
    fornecedores.ParamByName("CGC").SetValue(porCNPJ ? Q.FieldByName("CGC_FORNECEDOR").AsVariant() : Variant::Null());
    fornecedores.Open();
    // This comes after the query is open because the parameters above are read from these same
    // fields. If nothing is found, the supplier stays empty.
    for (const char* campo : {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
                              "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR", "CGC_FORNECEDOR"})
        Q.FieldByName(campo).Clear();
    if (fornecedores.IsEmpty())
        return;
    Variant escolhido = fornecedores.FieldByName("CODIGO_FORNECEDOR").AsVariant();
    Variant nome = fornecedores.FieldByName("RAZAO_SOCIAL").AsVariant();
    Variant uf = fornecedores.FieldByName("UF").AsVariant();
    const Variant cgc = fornecedores.FieldByName("CGC").AsVariant();
    // A cancelled choice leaves the supplier empty and the CNPJ typed.
    if (fornecedores.RecordCount() > 1)
        EscolheFornecedorPorCNPJ(cgc.AsString(), escolhido, uf, nome);
    // The entity is read again by the chosen code, because with several suppliers under one tax
    // number the choice may differ from the first row. A supplier without an entity is tested as
    // entity 0.
    if (!escolhido.IsNull()) {
        const Variant entidade =
            U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", escolhido);
        if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) == 0) {
            MessageDlg(kFornecedorInativo, MsgDlgType::Error, mbOK);
            // The abort comes after the clearing and before the writing, so a refused supplier
            // leaves the record without one instead of going back to the former.
            platform::db::Abort();
        }
    }
    Q.FieldByName("CODIGO_FORNECEDOR").SetValue(escolhido);
    Q.FieldByName("CODIGO_CLIENTE_FORNECEDOR").SetValue(escolhido);
    Q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(nome);
    Q.FieldByName("NOME_CLIENTE_FORNECEDOR").SetValue(nome);
    Q.FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(uf);
    Q.FieldByName("CGC_FORNECEDOR").SetValue(cgc);
    // Must come last: it reads the supplier code just written.
    MascarasFornecedor();
}

// Sets the input masks that depend on the supplier's country and kind. The plate mask applies to
// country 55, and other countries type the plate freely. The document number takes the configured
// mask unless the entity is of type E or no parameter is loaded, in which case the mask is empty.
void TF_Nota_Entrada_Detalhe_Novo::MascarasFornecedor()
{
    Query& Q = *MainTable;
    Query entidade(nullptr, "Q_EntidadeFornecedor", "Data_Base");
    entidade.SQL().AddStrings({"SELECT P.CODIGO_PAIS, E.TIPO_ENTIDADE FROM TALVO_MAT.FORNECEDOR F",
                               " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE",
                               "  LEFT JOIN TALVO_FIS.PAIS P ON P.CODIGO_PAIS = E.CODIGO_PAIS",
                               " WHERE F.CODIGO_FORNECEDOR = :CODIGO"});
    entidade.ParamByName("CODIGO").SetValue(Q.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    entidade.Open();
    VerificaPropriedadeRuralFornecedor();
    const bool brasil = !entidade.IsEmpty() && entidade.FieldByName("CODIGO_PAIS").AsString() == "55";
    Q.FieldByName("PLACA_VEICULO").EditMask = brasil ? kMascaraPlaca : "";
    const bool estrangeira = !entidade.IsEmpty() && entidade.FieldByName("TIPO_ENTIDADE").AsString() == "E";
    const auto& parametro = Lista_.Q_NotaEntradaParametro;
    const std::string mascara = estrangeira || !parametro.Active() || parametro.IsEmpty()
                                    ? ""
                                    : parametro.FieldByName("mascara_numero_documento").AsString();
    Q.FieldByName("NOTA_ENTRADA").DisplayFormat = mascara;
    Q.FieldByName("NOTA_ENTRADA").EditMask = mascara;
}

// Returns false when the user cancels, with the three results set to null. The search hands back
// only the key, so the name and the state are read afterwards for the supplier chosen.
bool TF_Nota_Entrada_Detalhe_Novo::EscolheFornecedorPorCNPJ(const std::string& Cnpj, Variant& Codigo, Variant& Uf,
                                                            Variant& Nome)
{
    // The search form takes its statement as text, so the tax number travels through the clause
    // table under a fixed key. The key is cleared before use, or a value left from an earlier
    // search would add its suppliers to the list. It is cleared again afterwards.
    U_TALVO::LimpaClausulaIn(kChaveCNPJFornecedor);
    U_TALVO::InsereClausulaIn(kChaveCNPJFornecedor, Variant(Cnpj));
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", F.ENDERECO \"Endereço\", F.UF "
        "\"UF\" FROM TALVO_MAT.FORNECEDOR F WHERE F.CGC IN (SELECT C.CARACTER FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = " +
            std::to_string(kChaveCNPJFornecedor) + ")",
        1, 2, 2, pgWordSearch, "");
    U_TALVO::LimpaClausulaIn(kChaveCNPJFornecedor);
    Codigo = escolhido;
    Uf = Variant::Null();
    Nome = Variant::Null();
    if (escolhido.IsNull())
        return false;
    const auto fornecedor =
        U_TALVO::RetornaRegistro("TALVO_MAT.FORNECEDOR", "RAZAO_SOCIAL, UF", "CODIGO_FORNECEDOR", "", escolhido);
    if (fornecedor) {
        Nome = fornecedor->ParamByName("RAZAO_SOCIAL").Value();
        Uf = fornecedor->ParamByName("UF").Value();
    }
    return true;
}

// The customer's counterpart of CarregaFornecedor, with three differences: V_Carrega_CPF_CNPJ can
// switch it off, an unchanged code is looked up again, and the first row found is taken without a
// question.
void TF_Nota_Entrada_Detalhe_Novo::CarregaCliente()
{
    if (!V_Carrega_CPF_CNPJ)
        return;
    Query& Q = *MainTable;
    for (const char* campo : {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR",
                              "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR"})
        Q.FieldByName(campo).Clear();
    const bool porCNPJ = ctrl == DBEdtCNPJPessoa;
    Query clientes(nullptr, "Q_Cliente", "Data_Base");
    clientes.SQL().AddStrings({"SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, UF, CGC, ID_ENTIDADE FROM TALVO_FIN.CLIENTE",
                               " WHERE CODIGO_CLIENTE = :CODIGO OR CGC = :CGC"});
    // As with suppliers, one condition is disabled: code 0 when searching by tax number, and a
    // null tax number, which matches nothing, when searching by code.
    clientes.ParamByName("CODIGO").SetValue(porCNPJ ? Variant(0) : Q.FieldByName("CODIGO_CLIENTE").AsVariant());
    clientes.ParamByName("CGC").SetValue(porCNPJ ? Q.FieldByName("CGC_CLIENTE").AsVariant() : Variant::Null());
    clientes.Open();
    if (clientes.IsEmpty()) {
        for (const char* campo : {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "NOME_CLIENTE_FORNECEDOR",
                                  "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR", "CGC_CLIENTE"})
            Q.FieldByName(campo).Clear();
        return;
    }
    // Tested before the customer fields are written. The supplier fields have been cleared by
    // then.
    if (U_TALVO::EntidadeAtiva(clientes.FieldByName("ID_ENTIDADE").AsFloat()) == 0) {
        MessageDlg(kClienteInativo, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    Q.FieldByName("CODIGO_CLIENTE").SetValue(clientes.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q.FieldByName("CODIGO_CLIENTE_FORNECEDOR").SetValue(clientes.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q.FieldByName("RAZAO_SOCIAL_CLIENTE").SetValue(clientes.FieldByName("RAZAO_SOCIAL").AsVariant());
    Q.FieldByName("NOME_CLIENTE_FORNECEDOR").SetValue(clientes.FieldByName("RAZAO_SOCIAL").AsVariant());
    Q.FieldByName("UF_CLIENTE_FORNECEDOR").SetValue(clientes.FieldByName("UF").AsVariant());
    Q.FieldByName("CGC_CLIENTE").SetAsString(clientes.FieldByName("CGC").AsString());
}

// The company must be one the user may see; its name, state and country follow.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit5Exit(Component*)
{
    if (!EmEdicao())
        return;
    Query& Q = *MainTable;
    Query empresa(nullptr, "Q_Empresa", "Data_Base");
    empresa.SQL().AddStrings({"SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM TALVO_FIS.EMPRESA E",
                              " INNER JOIN TALVO_FIS.PAIS P ON P.CODIGO_PAIS = E.CODIGO_PAIS",
                              " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"});
    empresa.ParamByName("CODIGO_EMPRESA").SetValue(Q.FieldByName("CODIGO_EMPRESA").AsVariant());
    empresa.Open();
    // An unknown company, one without a valid country and one the user has no permission for all
    // end here, because the query joins the country and filters by permission. The code is cleared
    // before the abort so that it cannot be saved.
    if (empresa.IsEmpty()) {
        MessageDlg(kEmpresaNaoPermitida, MsgDlgType::Error, mbOK);
        Q.FieldByName("CODIGO_EMPRESA").Clear();
        if (Showing() && DBEdit5->CanFocus())
            DBEdit5->SetFocus();
        platform::db::Abort();
    }
    Q.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(empresa.FieldByName("RAZAO_SOCIAL").AsVariant());
    Q.FieldByName("UF_EMPRESA").SetValue(empresa.FieldByName("UF").AsVariant());
    Q.FieldByName("CODIGO_PAIS").SetValue(empresa.FieldByName("CODIGO_PAIS").AsVariant());
    // Another company consults the typed key again.
    ChaveSefaz->AtualizaPainelChaveSefaz();
    // Without a key there is nothing to consult, and only the panel needed refreshing.
    if (platform::text::Trim(Q.FieldByName("CHAVE_ACESSO_NFE").AsString()).empty())
        return;
    // The remembered key and the error mark belong to the check made for the former company. They
    // are reset before the exit of the key field is run again.
    ChaveSefaz->v_ChaveAcessoNfe.clear();
    ErroChaveAcessoSefaz = "N";
    ChaveSefaz->DBEdit_ChaveAcessoNFeExit(DBEdit_ChaveAcessoNFe);
}

void TF_Nota_Entrada_Detalhe_Novo::b_empresaClick(Component*)
{
    if (DBEdit5->CanFocus())
        DBEdit5->SetFocus();
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"",
         "  FROM TALVO_FIS.EMPRESA E",
         " WHERE TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"});
    // ResultField is the position of the code in the SELECT, counted from 1. It is 1 here and 2 in
    // the carrier search, where the name comes first. Reordering the columns means changing this
    // number too.
    F_PesquisaGlobal->ResultField = 1;
    // Goes together with the statement: the searches that contain :WordSearch set this to true,
    // and this one has no such parameter.
    F_PesquisaGlobal->WordSearch = false;
    Variant escolhida;
    F_PesquisaGlobal->Open(escolhida);
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName("CODIGO_EMPRESA").SetValue(escolhida);
    // A value written from code does not trigger the exit, so it is called here to fill in the
    // name, state and country.
    DBEdit5Exit(b_empresa);
}

// The partner chosen by name, code or CNPJ among the customers (a return) or the suppliers.
void TF_Nota_Entrada_Detalhe_Novo::b_fornecedorClick(Component*)
{
    if (!DBEdit1->CanFocus())
        return;
    DBEdit1->SetFocus();
    // Forces CarregaFornecedor to do a full lookup even if the supplier chosen is the one already
    // shown.
    vCGCFornecedorold = "0";
    const bool cliente = ModoCliente();
    const Variant escolhido = F_PesquisaGlobal5->Open(
        cliente ? "SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\", "
                  "C.NOME_FANTAZIA \"Fantasia\" FROM TALVO_FIN.CLIENTE C, TALVO_VEN.V_ENTIDADE E "
                  "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1"
                : "SELECT F.RAZAO_SOCIAL \"Razão Social\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CGC\", "
                  "F.NOME_FANTASIA \"Fantasia\" FROM TALVO_MAT.FORNECEDOR F, TALVO_VEN.V_ENTIDADE E "
                  "WHERE F.ID_ENTIDADE = E.ID_ENTIDADE ORDER BY 1",
        2, 1, 2, pgWordSearch, "");
    if (!escolhido.IsNull()) {
        codigo_fornecedor_pesquisa_lupa = escolhido.AsFloat();
        // The code on screen has to be read before the record is written, since the bound field
        // would then show the new one. It serves to detect a change of partner.
        const std::string mostrado = platform::text::Trim(DBEdit1->Text());
        const char* tabela = cliente ? "TALVO_FIN.CLIENTE" : "TALVO_MAT.FORNECEDOR";
        const char* chave = cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR";
        const Variant confirmado = U_TALVO::RetornaCampo(tabela, chave, chave, "", escolhido);
        MainTable->FieldByName(chave).SetValue(confirmado);
        MainTable->FieldByName("ID_ENTIDADE").SetValue(U_TALVO::RetornaCampo(tabela, "ID_ENTIDADE", chave, "", escolhido));
        // True when a partner was already shown, another one was chosen and the origin note is on
        // screen. The note named there belongs to the former partner, so the user is warned, and
        // its number and series are cleared after the lookup succeeds.
        const bool outraOrigem = !confirmado.IsNull() && confirmado.AsString() != mostrado && !mostrado.empty() &&
                                 Documentos->Complemento->dbNFOrigem->Visible;
        if (outraOrigem)
            MessageDlg(kOrigemDeOutroParceiro, MsgDlgType::Warning, mbYes);
        MainTable->FieldByName(DBEdit1->DataLink.FieldName()).SetValue(confirmado);
        DBEdit1Exit(DBEdit1);
        if (outraOrigem) {
            MainTable->FieldByName("NOTA_COMPLEMENTO").Clear();
            MainTable->FieldByName("SERIE_COMPLEMENTO").Clear();
        }
    }
    // The header grows by the height of the contract group while that group is visible. It is
    // computed afresh from the base height, so repeated searches do not add up.
    pnTopoEsquerdo->Height = kAlturaCabecalho + (Financeiro->grbContratoDespesas->Visible ? kAlturaContrato : 0);
}

// The three key handlers from here on test the button before calling its handler, because a direct
// call would ignore that the search is disabled.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit1KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && b_fornecedor->Enabled)
        b_fornecedorClick(b_fornecedor);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit5KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && b_empresa->Enabled)
        b_empresaClick(b_empresa);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit28KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && b_categoria->Enabled)
        b_categoriaClick(b_categoria);
}

// Applies a category to the invoice, after typing, after a search or on a call from elsewhere. On
// a new invoice it copies the category's defaults for model, series, species and origin. On a
// stored one it mainly adjusts the flags, tabs and enabled controls. Later steps override earlier
// ones on purpose, so their order must be kept.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit(Component* Sender)
{
    AbreParametros();
    Query& Q = *MainTable;
    const Variant categoria = Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    LeIndicadoresCategoria(categoria);
    if (!EmEdicao())
        return;
    const bool insercao = Q.State() == DatasetState::Insert;
    // A stored invoice whose category is unchanged keeps its category name, even if the user is
    // not permitted to choose that category today. Otherwise a category that is not permitted
    // gives an empty name.
    if (insercao || categoria.IsNull() || categoria.AsFloat() != v_sequencial_categoria_entrada_old) {
        const auto permitida =
            U_TALVO::RetornaRegistro("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO, NOTA_COMPLEMENTO",
                                     "SEQUENCIAL_CATEGORIA_ENTRADA", U_Nota_Entrada_Novo::kCondicaoCategoriaPermitida,
                                     categoria);
        Q.FieldByName("NOME_CATEGORIA").SetAsString(permitida ? permitida->ParamByName("DESCRICAO").AsString() : "");
        Q.FieldByName("CATEGORIA_NOTA_COMPLEMENTO")
            .SetValue(permitida ? permitida->ParamByName("NOTA_COMPLEMENTO").Value() : Variant::Null());
    }
    // The freight-note tab shows for a freight category, so that its links can be typed.
    RateioFrete->ExibeAba(categoria);
    // The document model is left-joined, so a category without one still returns its flags, with
    // the model columns null.
    Query cat(nullptr, "Q_Categoria", "Data_Base");
    cat.SQL().AddStrings(
        {"SELECT NVL(C.FRETE, 0) FRETE, C.CREDITO_CIAP, C.EXIGE_OS_MNT_APLICACAO_DIRETA,",
         "       NVL(C.IMPRIME_NOTA_DEVOLUCAO, 0) IMPRIME_NOTA_DEVOLUCAO, NVL(C.DEVOLUCAO, 0) DEVOLUCAO,",
         "       NVL(C.NOTA_COMPLEMENTO, 0) NOTA_COMPLEMENTO,",
         "       NVL(C.CREDITO_ICMS_ATIVO_PERMANENTE, 0) CREDITO_ICMS_ATIVO_PERMANENTE,",
         "       NVL(C.NFE_PRODUTOR_RURAL, 0) NFE_PRODUTOR_RURAL,",
         "       NVL(C.IMPORTACAO, 0) IMPORTACAO, NVL(C.PORTARIA_CAT108_2013, 0) PORTARIA_CAT108_2013,",
         "       NVL(C.INFORMAR_EQUIPAMENTO_ITEM, 0) INFORMAR_EQUIPAMENTO_ITEM,",
         "       M.ID_MODELO_DOCUMENTO_EFD, M.CODIGO, M.DESCRICAO, M.SERIE_PADRAO, M.FORMATO_SERIE",
         "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA C",
         "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"});
    cat.ParamByName("CATEGORIA").SetValue(categoria);
    cat.Open();
    if (!cat.IsEmpty()) {
        const auto flag = [&](const char* campo) { return cat.FieldByName(campo).AsInteger(); };
        const int imprime = flag("IMPRIME_NOTA_DEVOLUCAO");
        vNFE_Produtor_Rural = flag("NFE_PRODUTOR_RURAL");
        // Both flags are needed. While this is true, Valor_Total leaves the total alone.
        v_nf_importacao_cat108 = flag("IMPORTACAO") == 1 && flag("PORTARIA_CAT108_2013") == 1;
        if (insercao) {
            Q.FieldByName("EH_FRETE").SetAsInteger(flag("FRETE"));
            Q.FieldByName("CREDITO_CIAP").SetValue(cat.FieldByName("CREDITO_CIAP").AsVariant());
            Q.FieldByName("EXIGE_OS_MNT_APLICACAO_DIRETA")
                .SetValue(cat.FieldByName("EXIGE_OS_MNT_APLICACAO_DIRETA").AsVariant());
            Q.FieldByName("CODIGO_MODELO_DOCUMENTO").SetValue(cat.FieldByName("CODIGO").AsVariant());
            Q.FieldByName("DESCRICAO_MODELO_DOCUMENTO").SetValue(cat.FieldByName("DESCRICAO").AsVariant());
            Q.FieldByName("ID_MODELO_DOCUMENTO_EFD").SetValue(cat.FieldByName("ID_MODELO_DOCUMENTO_EFD").AsVariant());
            v_codigo_modelo_documento_old = cat.FieldByName("CODIGO").AsString();
            // A default series is stored in the format of its model, and a missing one as null
            // rather than as empty text.
            const std::string serie =
                SerieFormatada(cat.FieldByName("SERIE_PADRAO").AsString(), cat.FieldByName("FORMATO_SERIE").AsString());
            Q.FieldByName("SERIE").SetValue(serie.empty() ? Variant::Null() : Variant(serie));
        }
        // The rural producer's species and series replace the model's series written just above,
        // so this has to come second.
        if (vNFE_Produtor_Rural == 1)
            EspecieSerieProdutorRural();
        Q.FieldByName("IMPRIME_NOTA").SetAsInteger(imprime);
        // The save rules read the partner kind from the record.
        Q.FieldByName("DEVOLUCAO").SetAsInteger(flag("DEVOLUCAO"));

        // Asset-credit invoices carry no typed totals.
        v_credito_icms_ativo_permanente = flag("CREDITO_ICMS_ATIVO_PERMANENTE");
        const bool credito = v_credito_icms_ativo_permanente == 1;
        for (DBEdit* total : {DBEdit7, DBEdit8, DBEdit9, DBEdit29, DBEdit10}) {
            total->Enabled = !credito;
            total->Color = credito ? clMenu : clWindow;
        }
        if (credito)
            for (const char* campo : {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
                Q.FieldByName(campo).SetAsFloat(0);
        auto& titulos = *Financeiro;
        // The instalment controls are enabled only for the value 0, while the totals above are
        // locked only for 1.
        const bool botoes = credito ? false : v_credito_icms_ativo_permanente == 0;
        for (Control* b : std::initializer_list<Control*>{titulos.b_add_vencimento, titulos.b_modifica_vencimento,
                                                          titulos.b_exclui_vencimento})
            b->Enabled = botoes;
        for (MenuItem* m : {titulos.Adiciona2, titulos.Modifica2, titulos.Exclui2})
            m->Enabled = botoes;

        AplicaAbaImpostos(categoria);
        Financeiro->Historico->TabSheetEquipamento->TabVisible = flag("INFORMAR_EQUIPAMENTO_ITEM") == 1;
        Invoices->ExibeAba(categoria);

        const int devolucao = flag("DEVOLUCAO");
        // Binds the fields to the right partner before the code of the other kind is cleared. Only
        // one of the two codes may stay on the invoice.
        HabilitaFornecedorOuCliente(devolucao);
        Q.FieldByName(devolucao == 1 ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE").Clear();
        const auto parametro = [&](const char* nome) { return Q_Parametros.FieldByName(nome).AsVariant(); };
        // A return the company prints under its own numbering follows its last outgoing or own invoice.
        const bool devolucaoImpressa = devolucao == 1 && insercao && imprime == 1;
        if (devolucaoImpressa)
            AbreParametros();
        if (devolucaoImpressa && Q_Parametros.FieldByName("CONTROLA_NUMERACAO_NOTA").AsInteger() == 1) {
            Q.FieldByName("SERIE").SetValue(parametro("SERIE_MATERIA_PRIMA"));
            Q.FieldByName("ESPECIE").SetValue(parametro("ESPECIE_MATERIA_PRIMA"));
            // The species and series must be set before this point, because both subqueries filter
            // by them. The next number follows the higher of the two sequences: a last outgoing
            // note 120 and a last own entry 118 give 121. With neither, it is 1. A number already
            // present is kept.
            if (Q.FieldByName("NOTA_ENTRADA").IsNull())
                Q.FieldByName("NOTA_ENTRADA").SetValue(U_TALVO::PrimeiroValor(
                    {"SELECT 1 + GREATEST(",
                     "  NVL((SELECT MAX(S.NOTA_SAIDA) FROM TALVO_MAT.NOTA_SAIDA S WHERE S.CODIGO_EMPRESA = :EMPRESA",
                     "          AND S.ESPECIE = :ESPECIE AND S.SERIE = :SERIE), 0),",
                     "  NVL((SELECT MAX(E.NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA E WHERE E.CODIGO_EMPRESA = :EMPRESA",
                     "          AND E.ESPECIE = :ESPECIE AND E.SERIE = :SERIE AND E.ORIGEM = 'D'), 0)) FROM DUAL"},
                    {{"EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()},
                     {"ESPECIE", Q.FieldByName("ESPECIE").AsVariant()},
                     {"SERIE", Q.FieldByName("SERIE").AsVariant()}}));
        } else if (devolucaoImpressa && Q.FieldByName("SITUACAO").AsString() != "F") {
            // The sequence is not controlled, so the model's defaults apply. The second argument
            // lets a model without a species blank the field.
            EspecieSeriePadrao(true, false);
        }

        if (flag("NOTA_COMPLEMENTO") != 1) {
            Q.FieldByName("NOTA_COMPLEMENTO").Clear();
            Q.FieldByName("SERIE_COMPLEMENTO").Clear();
        }
        // An invoice the company prints itself takes its number when it is saved.
        const bool propria = Lista_.utiliza_nfe == 1 && imprime == 1;
        if (propria)
            AbreParametros();
        // Origin D marks an entry the company issues itself, and M the others. The numbering query
        // above counts entries of origin D only, so a wrong letter here would upset the sequence.
        if (insercao)
            Q.FieldByName("ORIGEM").SetAsString(propria ? "D" : "M");
        // Replaces the series taken from the model with the one configured for the company's own
        // notes, which differs between returns and other entries. The rural producer keeps the
        // pair set earlier.
        if (propria && insercao && vNFE_Produtor_Rural != 1) {
            Q.FieldByName("ESPECIE").SetValue(parametro(devolucao == 1 ? "ESPECIE_DEVOLUCAO_SAIDA" : "ESPECIE_MATERIA_PRIMA"));
            Q.FieldByName("SERIE").SetValue(parametro(devolucao == 1 ? "SERIE_DEVOLUCAO_SAIDA" : "SERIE_MATERIA_PRIMA"));
        }
        // On an invoice the company issues itself these fields are closed to typing, and on the
        // others they are open.
        for (DBEdit* identificacao : {DBEdit4, DBEdit3, DBEdit2, DBEdit25, DBEdit30})
            identificacao->Enabled = !propria;
        // Outside the own notes the model gives the series, and on a new invoice also the species,
        // provided the model has one. A closed invoice is left as it is.
        if (!propria && Q.FieldByName("SITUACAO").AsString() != "F")
            EspecieSeriePadrao(insercao, true);
    }
    AplicaGruposOrdem(categoria);
    AplicaPaineisCategoria(categoria);
    AbreModalidadeFrete();
    // Model 55 has the fixed species NFe. It is written after the defaults above, which would
    // otherwise replace it.
    if (insercao && Q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() == "55")
        Q.FieldByName("ESPECIE").SetAsString("NFe");
    AplicaModalidadeTransporteCategoria();
    // The new baseline is stored only after the steps that compare with the old one.
    v_sequencial_categoria_entrada_old = categoria.IsNull() ? 0 : categoria.AsFloat();
    // Leaving the category field itself goes on to the partner, else to the first identifying field open.
    if (Sender != DBEdit28 || !Showing())
        return;
    const auto& origem = *Documentos->Complemento;
    // The list is in order of preference, and the first control that accepts the focus gets it.
    // For a note with locked identification the number is passed over, and the focus may reach the
    // origin note.
    for (Control* campo : std::initializer_list<Control*>{DBEdtCNPJPessoa, DBEdit4, DBEdit25, DBEdit30, origem.dbNFOrigem,
                                                          origem.dbSerieOrigem})
        if (campo->CanFocus()) {
            campo->SetFocus();
            return;
        }
}

// The taxes tab exists for a category that enters the fiscal book or debits an account.
void TF_Nota_Entrada_Detalhe_Novo::AplicaAbaImpostos(const Variant& Categoria)
{
    const auto flags = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
        "NVL(LIVRO_FISCAL, 0) LIVRO_FISCAL, NVL(CONTA_DEBITO, 0) CONTA_DEBITO, "
        "NVL(INCLUIR_ESC_PIS_COFINS, 0) INCLUIR_ESC_PIS_COFINS",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    // With no category found, the tab and its groups stay as they were.
    if (!flags)
        return;
    const auto flag = [&](const char* nome) { return flags->ParamByName(nome).AsInteger(); };
    auto& tributacao = *Tributacao;
    // The PIS/COFINS flag does not open the tab by itself, but it decides the first group once the
    // tab is open. With LIVRO_FISCAL 0, CONTA_DEBITO 1 and INCLUIR_ESC_PIS_COFINS 1, the tab
    // appears with both groups. With CONTA_DEBITO 0 as well, it stays hidden.
    tributacao.TabImpostos->TabVisible = flag("LIVRO_FISCAL") != 0 || flag("CONTA_DEBITO") != 0;
    if (!tributacao.TabImpostos->TabVisible)
        return;
    tributacao.GrIcmsIpi->Visible = flag("LIVRO_FISCAL") == 1 || flag("INCLUIR_ESC_PIS_COFINS") == 1;
    tributacao.GrOutrosImpostos->Visible = flag("CONTA_DEBITO") == 1;
}

// Read in every state of the record: the bulletin refresh, the fiscal-information group and the reversal follow them.
void TF_Nota_Entrada_Detalhe_Novo::LeIndicadoresCategoria(const Variant& Categoria)
{
    const auto categoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "IMPRIME_NOTA_DEVOLUCAO, NOTA_TRANSFERENCIA_ICMS, NFE_ESTORNO",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    // An empty or unknown category keeps the indicators read last.
    if (!categoria)
        return;
    // The flag is the reverse of the column: the bulletin is refreshed for categories that do not
    // print a return note.
    v_atualiza_boletim = categoria->ParamByName("IMPRIME_NOTA_DEVOLUCAO").AsInteger() == 0;
    NFE_transferenciaICMS = categoria->ParamByName("NOTA_TRANSFERENCIA_ICMS").AsInteger();
    NFeEstorno = categoria->ParamByName("NFE_ESTORNO").AsInteger();
}

// Oracle does the formatting: the series is read as a number, written in the model's format, and
// the leading blank that TO_CHAR reserves for the sign is trimmed. Series 1 with format 000
// becomes 001. An empty series or format returns the series untouched. With a format the series
// must be numeric, since TO_NUMBER raises an error otherwise.
std::string TF_Nota_Entrada_Detalhe_Novo::SerieFormatada(const std::string& Serie, const std::string& Formato)
{
    if (platform::text::Trim(Serie).empty() || Formato.empty())
        return Serie;
    return U_TALVO::PrimeiroValor({"SELECT LTRIM(TO_CHAR(TO_NUMBER(:SERIE), :FORMATO)) FROM DUAL"},
                                  {{"SERIE", Variant(Serie)}, {"FORMATO", Variant(Formato)}})
        .AsString();
}

// Reads the parameters again so that the pair belongs to the company now in the record. Both
// fields are overwritten, even with null when the company has nothing configured.
void TF_Nota_Entrada_Detalhe_Novo::EspecieSerieProdutorRural()
{
    AbreParametros();
    MainTable->FieldByName("ESPECIE").SetValue(Q_Parametros.FieldByName("ESPECIE_NFE_ENT_PRODUTOR_RURAL").AsVariant());
    MainTable->FieldByName("SERIE").SetValue(Q_Parametros.FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL").AsVariant());
}

// A series typed by hand takes the number format of the invoice's model.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit(Component*)
{
    if (!EmEdicao())
        return;
    const std::string digitada = platform::text::Trim(DBEdit3->Text());
    const Variant formato = U_TALVO::RetornaCampo("TALVO_FIS.MODELO_DOCUMENTO_EFD", "FORMATO_SERIE", "CODIGO", "",
                                                  MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsVariant());
    // Without a typed series or a format the field keeps what the user entered, so a model with no
    // format accepts letters.
    if (digitada.empty() || formato.IsNull() || formato.AsString().empty())
        return;
    MainTable->FieldByName("SERIE").SetAsString(SerieFormatada(digitada, formato.AsString()));
}

// The list depends on the XML version, which the BeforeOpen hook binds. It has to be closed first
// for the hook to run again.
void TF_Nota_Entrada_Detalhe_Novo::AbreModalidadeFrete()
{
    Q_ModalidadeFrete.Close();
    Q_ModalidadeFrete.Open();
}

// The carrier brings its plate; an inactive carrier is refused.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit(Component*)
{
    // Besides the edit state, the button's state is tested: where the carrier search is disabled,
    // the carrier data is not refreshed either, including on the call from
    // AtualizaTransportadoraParceiro.
    if (!EmEdicao() || !b_transportadora->Enabled)
        return;
    Query& Q = *MainTable;
    const Variant transportadora = Q.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsVariant();
    if (transportadora.IsNull() || transportadora.AsFloat() <= 0) {
        Q.FieldByName("RAZAO_SOCIAL").Clear();
        return;
    }
    const auto registro = U_TALVO::RetornaRegistro("TALVO_VEN.TRANSPORTADORA", "RAZAO_SOCIAL, PLACA, UF_PLACA, ID_ENTIDADE",
                                                   "SEQUENCIAL_TRANSPORTADORA", "", transportadora);
    if (!registro) {
        MessageDlg(kTransportadoraNaoEncontrada, MsgDlgType::Warning, mbOK);
        if (Showing() && DBEdit13->CanFocus())
            DBEdit13->SetFocus();
        platform::db::Abort();
    }
    // The carrier's registered plate replaces the one on the invoice. A plate typed by hand must
    // therefore be entered after the carrier.
    Q.FieldByName("PLACA_VEICULO").SetValue(registro->ParamByName("PLACA").Value());
    Q.FieldByName("UF_PLACA").SetValue(registro->ParamByName("UF_PLACA").Value());
    Q.FieldByName("RAZAO_SOCIAL").SetValue(registro->ParamByName("RAZAO_SOCIAL").Value());
    if (U_TALVO::EntidadeAtiva(registro->ParamByName("ID_ENTIDADE").AsFloat()) == 0) {
        MessageDlg(kTransportadoraInativa, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick(Component*)
{
    if (!EmEdicao() || !DBEdit13->CanFocus())
        return;
    DBEdit13->SetFocus();
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\"",
         "  FROM TALVO_VEN.TRANSPORTADORA", " WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"});
    // The code is the second column of this SELECT. The statement contains :WordSearch, so
    // WordSearch is true below.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhida;
    F_PesquisaGlobal->Open(escolhida);
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(escolhida);
    DBEdit13Exit(b_transportadora);
}

// Only the name shown beside the code is refreshed. An unknown city is not refused here.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit(Component*)
{
    if (EmEdicao())
        MainTable->FieldByName("CID_ORIG_DESC").SetValue(U_TALVO::RetornaCampo(
            "TALVO_FIN.CIDADE", "DESCRICAO", "CODIGO_CIDADE", "", MainTable->FieldByName("ORIGEM_FRETE").AsVariant()));
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit(Component*)
{
    if (EmEdicao())
        MainTable->FieldByName("CID_DEST_DESC").SetValue(U_TALVO::RetornaCampo(
            "TALVO_FIN.CIDADE", "DESCRICAO", "CODIGO_CIDADE", "", MainTable->FieldByName("DESTINO_FRETE").AsVariant()));
}

// Shared by the origin and the destination. The caller passes the field, the column that receives
// the code and the exit that looks the name up. The three must belong together, or the name of one
// city would be shown beside the code of the other.
void TF_Nota_Entrada_Detalhe_Novo::PesquisaCidade(DBEdit* Campo, const char* Coluna,
                                                  void (TF_Nota_Entrada_Detalhe_Novo::*Saida)(Component*))
{
    if (!EmEdicao() || !Campo->CanFocus())
        return;
    Campo->SetFocus();
    const Variant escolhida = F_PesquisaGlobal5->Open(
        "SELECT CODIGO_CIDADE \"Código\", DESCRICAO \"Cidade\", UF \"UF\" FROM TALVO_FIN.CIDADE", 1, 2, 2,
        pgWordSearch, "");
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName(Coluna).SetValue(escolhida);
    (this->*Saida)(Campo);
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick(Component*)
{
    PesquisaCidade(DBEdit19, "ORIGEM_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit);
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick(Component*)
{
    PesquisaCidade(DBEdit22, "DESTINO_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit);
}

// The requester's name; an inactive requester is refused.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit11Exit(Component*)
{
    if (!EmEdicao())
        return;
    const auto funcionario = U_TALVO::RetornaRegistro("TALVO_RH.FUNCIONARIO", "NOME, ID_ENTIDADE", "CODIGO_FUNCIONARIO", "",
                                                      MainTable->FieldByName("CODIGO_FUNCIONARIO").AsVariant());
    const std::string nome = funcionario ? funcionario->ParamByName("NOME").AsString() : "";
    MainTable->FieldByName("NOME").SetAsString(nome);
    // The test of the name also protects the pointer: when no employee is found the name is empty
    // and the right-hand side is not evaluated. An unknown code thus ends with an empty name and
    // no message.
    if (!nome.empty() && U_TALVO::EntidadeAtiva(funcionario->ParamByName("ID_ENTIDADE").AsFloat()) == 0) {
        MessageDlg(kSolicitanteInativo, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::DBETimbradoExit(Component*)
{
    if (!EmEdicao())
        return;
    Query& Q = *MainTable;
    // Removing the number also removes the control record and its expiry date, which would
    // otherwise remain attached to an invoice without one.
    if (platform::text::Trim(Q.FieldByName("NUMERO_TIMBRADO").AsString()).empty()) {
        Q.FieldByName("ID_CONTROLE_TIMBRADO").Clear();
        Q.FieldByName("DATA_VALIDADE").Clear();
        return;
    }
    // The supplier is used if there is one, else the customer. The same flag picks the table, the
    // condition and the parameter, so the three cannot disagree.
    const bool fornecedor = !Q.FieldByName("CODIGO_FORNECEDOR").IsNull();
    const Variant tipo = U_TALVO::PrimeiroValor(
        {fornecedor ? "SELECT E.TIPO_ENTIDADE FROM TALVO_MAT.FORNECEDOR P" : "SELECT E.TIPO_ENTIDADE FROM TALVO_FIN.CLIENTE P",
         " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE",
         fornecedor ? " WHERE P.CODIGO_FORNECEDOR = :CODIGO" : " WHERE P.CODIGO_CLIENTE = :CODIGO"},
        {{"CODIGO", Q.FieldByName(fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE").AsVariant()}});
    // An entity of type E is exempt from the check, so its number stays as typed.
    if (!tipo.IsNull() && tipo.AsString() == "E")
        return;
    if (!TF_Nota_Entrada_Novo::LocalizaTimbrado(Q)) {
        MessageDlg(U_Nota_Entrada_Novo::kTimbradoInvalido, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

namespace {

// Receptions of the company and of the supplier's entity whose note no invoice has; with :TROCADA = 1 also none
// that an invoice other than :NOTA names.
const std::vector<std::string> kRecepcoesLivres = {
    " WHERE R.CODIGO_EMPRESA = :EMPRESA",
    "   AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM TALVO_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA",
    "                      AND N.SERIE = R.SERIE AND N.SEQUENCIAL_NOTA_ENTRADA <> NVL(:NOTA, 0))",
    "   AND (:TROCADA = 0 OR NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
    "                                      WHERE N.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
    "                                        AND N.SEQUENCIAL_NOTA_ENTRADA <> NVL(:NOTA, 0)))"};

// A whole number of the record as SQL text: the search takes its statement as text.
std::string NumeroSql(const Variant& Valor)
{
    // Null becomes the word NULL, which suits both uses: NVL(NULL, 0) lets a new invoice pass as
    // note 0, and a missing company or supplier compares as unknown and finds no reception.
    // Decimals are cut off, so this fits identifiers and not amounts.
    return Valor.IsNull() ? "NULL" : std::to_string(static_cast<long long>(Valor.AsFloat()));
}

}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click(Component*)
{
    if (!EmEdicao() || !DBEdit16->Enabled)
        return;
    if (Showing() && DBEdit16->CanFocus())
        DBEdit16->SetFocus();
    Query& Q = *MainTable;
    std::string sql = "SELECT R.ID_RECEPCAO_PRODUTO \"Código Recepção\", R.DATA_RECEPCAO \"Data\", "
                      "R.NUMERO_NOTA \"Nº Romaneio\" FROM TALVO_VEN.RECEPCAO_PRODUTO R";
    for (const std::string& linha : kRecepcoesLivres)
        sql += linha;
    // The names are replaced by numbers in the text, since :NOTA and the others cannot be bound
    // here. Replacing every occurrence matters because :NOTA stands in the text twice. With
    // :TROCADA as 1 the stricter rule applies, and receptions already named by another invoice are
    // not offered.
    for (const auto& [nome, valor] : std::initializer_list<std::pair<const char*, Variant>>{
             {":EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()},
             {":FORNECEDOR", Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()},
             {":NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
             {":TROCADA", Variant(1)}})
        sql = platform::text::StringReplace(sql, nome, NumeroSql(valor), platform::text::rfReplaceAll);
    const Variant escolhida = F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch, "");
    if (escolhida.IsNull())
        return;
    Q.FieldByName("ID_RECEPCAO_PRODUTO").SetValue(escolhida);
    // The choice passes through the same check as a typed code, which catches a reception taken by
    // another invoice in the meantime.
    DBEdit16Exit(SpeedButton7);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit(Component*)
{
    if (!EmEdicao())
        return;
    Query& Q = *MainTable;
    auto& campo = Q.FieldByName("ID_RECEPCAO_PRODUTO");
    if (campo.IsNull())
        return;
    // Tells whether the reception differs from the stored one. A changed or new one must not be
    // named by another invoice. An unchanged one is spared that test, so an old invoice can still
    // be edited and left without being refused.
    const bool trocada = Q.State() == DatasetState::Insert || campo.OldValue().IsNull() ||
                         campo.OldValue().AsString() != campo.AsString();
    // Uses the same conditions as the search, with bound parameters and one reception added.
    // Keeping them in kRecepcoesLivres ensures that the search does not offer what this check
    // refuses.
    const bool valida =
        U_TALVO::PrimeiroValor(
            U_Nota_Entrada_Detalhe_Titulo_Adiantamento::Junta({{"SELECT COUNT(*) FROM TALVO_VEN.RECEPCAO_PRODUTO R"}, kRecepcoesLivres,
                   {"   AND R.ID_RECEPCAO_PRODUTO = :RECEPCAO"}}),
            {{"RECEPCAO", campo.AsVariant()},
             {"EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()},
             {"FORNECEDOR", Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()},
             {"NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
             {"TROCADA", Variant(trocada ? 1 : 0)}})
            .AsInteger() > 0;
    if (valida)
        return;
    MessageDlg(kRecepcaoNaoInformada, MsgDlgType::Warning, mbOK);
    campo.Clear();
    if (Showing() && DBEdit16->CanFocus())
        DBEdit16->SetFocus();
    platform::db::Abort();
}

// Hiding the panel also removes the property from a record being edited, as an invisible value
// would be saved with the wrong partner. In browse state only the controls change.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaPropriedadeRural(bool Visivel)
{
    if (!Visivel && EmEdicao()) {
        MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Clear();
        MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").Clear();
    }
    panel_propriedade->Visible = Visivel;
    DBEdit32->Enabled = Visivel;
    b_propriedade->Enabled = Visivel;
    DBEdit32->ReadOnly = !Visivel;
}

namespace {

// The entity of the invoice's partner, supplier or customer as the header shows it.
Variant EntidadeDoParceiro(platform::db::Query& Q, bool Cliente)
{
    return Cliente ? U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                           Q.FieldByName("CODIGO_CLIENTE").AsVariant())
                   : U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
                                           Q.FieldByName("CODIGO_FORNECEDOR").AsVariant());
}

// The test for null comes first, so a partner without an entity costs no query and counts as
// having no property.
bool PossuiPropriedadeRural(const Variant& Entidade)
{
    return !Entidade.IsNull() && U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.V_PROPRIEDADE_RURAL",
                                                         " WHERE ID_ENTIDADE = :ENTIDADE"},
                                                        {{"ENTIDADE", Entidade}})
                                         .AsInteger() > 0;
}

}

// Chooses by the mode of the header. MascarasFornecedor calls the supplier version directly,
// because it runs just after a supplier was written.
void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRural()
{
    if (ModoCliente())
        VerificaPropriedadeRuralCliente();
    else
        VerificaPropriedadeRuralFornecedor();
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRuralFornecedor()
{
    HabilitaPropriedadeRural(PossuiPropriedadeRural(EntidadeDoParceiro(*MainTable, false)));
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaPropriedadeRuralCliente()
{
    HabilitaPropriedadeRural(PossuiPropriedadeRural(EntidadeDoParceiro(*MainTable, true)));
}

void TF_Nota_Entrada_Detalhe_Novo::edtCodTransparenteExit(Component*) { ExibeCamposTransparentes(); }

// The property is written and its exit runs, as typed.
void TF_Nota_Entrada_Detalhe_Novo::b_propriedadeClick(Component*)
{
    if (!EmEdicao())
        return;
    if (Showing() && DBEdit32->CanFocus())
        DBEdit32->SetFocus();
    // The list is restricted to the entity of the current partner, so without a partner there is
    // nothing to search. The entity is put into the text as a plain whole number, without decimals
    // or separators.
    const Variant entidade = EntidadeDoParceiro(*MainTable, ModoCliente());
    if (entidade.IsNull())
        return;
    const Variant escolhida = F_PesquisaGlobal5->Open(
        "SELECT V.ID_PROPRIEDADE_RURAL \"Código\", P.INSCRICAO_PRODUTOR \"Inscrição\", V.DESC_PROPRIEDADE_RURAL \"Nome\","
        " P.ENDERECO \"Endereço\" FROM TALVO_VEN.V_PROPRIEDADE_RURAL V"
        " LEFT JOIN TALVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = V.ID_PROPRIEDADE_RURAL"
        " WHERE V.ID_ENTIDADE = " + platform::text::FormatFloat("0", entidade.AsFloat()),
        1, 4, 2, pgWordSearch, "");
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName("ID_PROPRIEDADE_RURAL").SetValue(escolhida);
    DBEdit32Exit(DBEdit32);
}

// The property typed is read as it is; the search offers only the partner's own.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit32Exit(Component*)
{
    if (!EmEdicao())
        return;
    Query& Q = *MainTable;
    if (Q.FieldByName("ID_PROPRIEDADE_RURAL").IsNull()) {
        Q.FieldByName("DESC_PROPRIEDADE_RURAL").Clear();
        return;
    }
    const auto propriedade =
        U_TALVO::RetornaRegistro("TALVO_VEN.V_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL",
                                 "ID_PROPRIEDADE_RURAL", "", Q.FieldByName("ID_PROPRIEDADE_RURAL").AsVariant());
    if (!propriedade)
        return;
    Q.FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(propriedade->ParamByName("DESC_PROPRIEDADE_RURAL").Value());
    PreenchePropriedadeUf();
}

void TF_Nota_Entrada_Detalhe_Novo::b_solicitanteClick(Component*)
{
    if (!EmEdicao())
        return;
    F_PesquisaGlobal->Query.SQL().Clear();
    // Besides the typed name, the list is limited to employees whose entity appears in the
    // V_ENTIDADE view.
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\" FROM TALVO_RH.FUNCIONARIO F",
         " WHERE F.ID_ENTIDADE IN (SELECT E.ID_ENTIDADE FROM TALVO_VEN.V_ENTIDADE E)",
         "   AND UPPER(F.NOME) LIKE :WordSearch"});
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_FUNCIONARIO").SetValue(escolhido);
    DBEdit11Exit(b_solicitante);
}

// Changes visibility only. The plate and its state stay in the record when hidden.
void TF_Nota_Entrada_Detalhe_Novo::ExibePlacaVeiculo(bool Visivel)
{
    Label18->Visible = Visivel;
    DBEdit14->Visible = Visivel;
    DBEdit15->Visible = Visivel;
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit(Component*)
{
    if (!EmEdicao())
        return;
    Query& Q = *MainTable;
    // An emptied code also clears the id and the description, and sets the plate flag to 0, which
    // FormShow reads when the invoice is opened again.
    if (platform::text::Trim(DBEdit17->Text()).empty()) {
        Q.FieldByName("ID_MODALIDADE_TRANSPORTE").Clear();
        Q.FieldByName("DESCRICAO_MODALIDADE_TRANSP").SetAsString("");
        Q.FieldByName("UTILIZA_PLACA").SetAsInteger(0);
        return;
    }
    // The user types the code, but the invoice is linked by the id. An unknown code is refused, or
    // the id of the former modality would remain beside the new code.
    const auto modalidade = U_TALVO::RetornaRegistro(
        "TALVO_MAT.MODALIDADE_TRANSPORTE", "ID_MODALIDADE_TRANSPORTE, DESCRICAO_MODALIDADE_TRANSP, UTILIZA_PLACA",
        "CODIGO_MODALIDADE_TRANSPORTE", "", Q.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").AsVariant());
    if (!modalidade) {
        MessageDlg(kModalidadeNaoEncontrada, MsgDlgType::Warning, mbOK);
        if (Showing() && DBEdit17->CanFocus())
            DBEdit17->SetFocus();
        platform::db::Abort();
    }
    Q.FieldByName("ID_MODALIDADE_TRANSPORTE").SetValue(modalidade->ParamByName("ID_MODALIDADE_TRANSPORTE").Value());
    Q.FieldByName("DESCRICAO_MODALIDADE_TRANSP").SetValue(modalidade->ParamByName("DESCRICAO_MODALIDADE_TRANSP").Value());
    const Variant placa = modalidade->ParamByName("UTILIZA_PLACA").Value();
    Q.FieldByName("UTILIZA_PLACA").SetValue(placa);
    // A modality whose plate flag is null counts as not using a plate.
    ExibePlacaVeiculo(!placa.IsNull() && placa.AsInteger() == 1);
}

void TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick(Component*)
{
    if (!EmEdicao() || !DBEdit17->CanFocus())
        return;
    DBEdit17->SetFocus();
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT CODIGO_MODALIDADE_TRANSPORTE \"Código\", DESCRICAO_MODALIDADE_TRANSP \"Descrição\"",
         "  FROM TALVO_MAT.MODALIDADE_TRANSPORTE",
         " WHERE UPPER(DESCRICAO_MODALIDADE_TRANSP) LIKE :WordSearch"});
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhida;
    F_PesquisaGlobal->Open(escolhida);
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetValue(escolhida);
    DBEdit17Exit(b_modalidade);
}

void TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick(Component*)
{
    if (!EmEdicao())
        return;
    MainTable->FieldByName("CODIGO_FUNCIONARIO").Clear();
    MainTable->FieldByName("NOME").Clear();
    if (!DBEdit28->CanFocus())
        return;
    DBEdit28->SetFocus();
    F_PesquisaGlobal->Query.SQL().Clear();
    // Offers active categories, and those under user permission only if the database user is
    // listed for them. As the statement has no :WordSearch, WordSearch is false below.
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT C.DESCRICAO \"Descrição\", C.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\"",
         "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA C",
         " WHERE C.ATIVA = 1",
         "   AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0",
         "     OR EXISTS (SELECT 1 FROM TALVO_MAT.CATEGORIA_ENTRADA_USUARIO CU",
         "                 WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA AND CU.USERNAME = USER))"});
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    Variant escolhida;
    F_PesquisaGlobal->Open(escolhida);
    if (escolhida.IsNull())
        return;
    MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(escolhida);
    DBEdit28Exit(b_categoria);
}

// Writes the total from the seven amounts now in the record, so a caller must have stored its own
// amount first. Import invoices under v_nf_importacao_cat108 are skipped and keep the total they
// have.
void TF_Nota_Entrada_Detalhe_Novo::Valor_Total()
{
    if (v_nf_importacao_cat108)
        return;
    Query& Q = *MainTable;
    EditaCabecalho();
    const auto valor = [&](const char* campo) { return Q.FieldByName(campo).AsFloat(); };
    Q.FieldByName("VALOR_TOTAL").SetAsFloat(ValorTotal(valor("TOTAL_PRODUTOS"), valor("DESCONTOS"), valor("FRETE"),
                                                       valor("DESPESAS_ACESSORIAS"), valor("VALOR_IPI"),
                                                       valor("SUBSTITUICAO_ICMS"), valor("VALOR_SERVICO")));
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit7Exit(Component*)
{
    if (!EmEdicao())
        return;
    // With no product value the total is not recomputed, so a total entered before the products is
    // not overwritten by a partial sum.
    if (MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat() > 0)
        Valor_Total();
    new_total_produtos = MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat();
    RecalculaImpostoItens();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit6Exit(Component*) { Valor_Total(); }

// ICMS ST, IPI and services recompute the total only while the header is being edited.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit26Exit(Component*)
{
    if (EmEdicao())
        Valor_Total();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit27Exit(Component* Sender) { DBEdit26Exit(Sender); }

void TF_Nota_Entrada_Detalhe_Novo::DBEdit29Exit(Component* Sender) { DBEdit26Exit(Sender); }

void TF_Nota_Entrada_Detalhe_Novo::DBEdit9Exit(Component*)
{
    if (!EmEdicao())
        return;
    // The new value is stored before the recalculation of the items' taxes is called, in the same
    // order as for the product total.
    new_despesas_acessorias = MainTable->FieldByName("DESPESAS_ACESSORIAS").AsFloat();
    if (MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat() > 0)
        Valor_Total();
    RecalculaImpostoItens();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit10Enter(Component*) { Valor_Total(); }

// Reports whether a return bulletin linked to this invoice has items whose order item has shipping
// mode L. The query stays open on the first of them, so the caller can go on reading it.
bool TF_Nota_Entrada_Detalhe_Novo::AbreItemPedidoBO()
{
    Q_ItemPedidoBO.Close();
    Q_ItemPedidoBO.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_ItemPedidoBO.Open();
    return !Q_ItemPedidoBO.IsEmpty();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_EspecieSerieBeforeOpen(platform::db::Dataset&)
{
    Q_EspecieSerie.ParamByName("CODIGO").SetValue(MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsVariant());
}

// Writes the model's default series and, if asked, its species. With (true, false) a model without
// a species blanks the field. With (true, true) it keeps what is there. With ComEspecie false the
// species from the model is not written. The series is replaced only when the model has one.
void TF_Nota_Entrada_Detalhe_Novo::EspecieSeriePadrao(bool ComEspecie, bool EspecieSoPreenchida)
{
    Query& Q = *MainTable;
    Q_EspecieSerie.Close();
    Q_EspecieSerie.Open();
    if (!Q_EspecieSerie.IsEmpty()) {
        const std::string serie = Q_EspecieSerie.FieldByName("SERIE_PADRAO").AsString();
        const std::string especie = Q_EspecieSerie.FieldByName("ESPECIE_PADRAO").AsString();
        if (!serie.empty())
            Q.FieldByName("SERIE").SetAsString(SerieFormatada(serie, Q_EspecieSerie.FieldByName("FORMATO_SERIE").AsString()));
        if (ComEspecie && (!EspecieSoPreenchida || !especie.empty()))
            Q.FieldByName("ESPECIE").SetValue(especie.empty() ? Variant::Null() : Variant(especie));
    }
    Q_EspecieSerie.Close();
    // Comes last so that the rural producer's species and series win over the model's, whatever
    // the arguments say.
    if (vNFE_Produtor_Rural == 1)
        EspecieSerieProdutorRural();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_ModalidadeFreteBeforeOpen(platform::db::Dataset&)
{
    // Opens the parameters only if they are closed, since the version is all that is needed here.
    // With 3.10, the default, the list holds modalities 0 to 4 and 9. With 4.00 the first
    // character is 4 and the query lets every modality through.
    AbreParametrosSeFechado();
    Q_ModalidadeFrete.ParamByName("VERSAO_XML_NFE").SetAsString(Q_Parametros.FieldByName("VERSAO_XML_NFE").AsString());
}
