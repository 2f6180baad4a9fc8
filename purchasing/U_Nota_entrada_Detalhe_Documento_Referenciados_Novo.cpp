/*
 * Builds and runs the dialog that relates another document to a purchase invoice: an entry
 * invoice, an output invoice or manifest, a cattle reception, a producer note or a CT-e. The
 * constructor lays out one tab per kind, bound to the same row, and MostraAbas picks the tabs from
 * the row's state and the invoice's TIPO_DOCUMENTOS_RELACIONADOS. Most code edits follow one path:
 * OnEnter keeps the old value, b_pesquisaClick writes the chosen one, and OnExit reads the rest of
 * the document into the row. The search and typing share that exit handler, told apart by result
 * and pela_pesquisa_. FormShow must run for each row, because it drops the invoice keys held in
 * the form between rows.
 */
#include "purchasing/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"

#include <tuple>

using namespace platform::ui;
using namespace U_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
using platform::db::DataSource;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

ComponentRef<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo> F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

namespace {

// Creates a control with the form as owner and the tab as parent, and gives it the common height
// of 21, so callers pass only position and width. T needs the (owner, name, parent) constructor
// that this template calls.
template <typename T>
T* Coloca(Form& Dono, const char* Nome, Control* Pai, int Esquerda, int Topo, int Largura)
{
    auto* c = new T(&Dono, Nome, Pai);
    c->Left = Esquerda;
    c->Top = Topo;
    c->Width = Largura;
    c->Height = 21;
    return c;
}

// Puts the caption 16 pixels above the edit it belongs to: an edit at top 24 gets its label at 8,
// one at 68 gets it at 52. The label has an empty name and is not handed back, so a label that
// must be hidden later cannot be made here.
void Legenda(Form& Dono, Control* Pai, const char* Texto, int Esquerda, int Topo)
{
    auto* l = Coloca<Label>(Dono, "", Pai, Esquerda, Topo - 16, 160);
    l->Caption = Texto;
}

// Binds the edit to one column of the row and adds its label. The same column may be bound on
// several tabs, as NUMERO_DOCUMENTO and SERIE are, so a value typed on one tab also shows on the
// others.
DBEdit* Campo(Form& Dono, const char* Nome, Control* Pai, DataSource& Fonte, const char* Coluna, const char* Texto,
              int Esquerda, int Topo, int Largura)
{
    auto* e = Coloca<DBEdit>(Dono, Nome, Pai, Esquerda, Topo, Largura);
    e->SetDataSource(&Fonte);
    e->SetDataField(Coluna);
    Legenda(Dono, Pai, Texto, Esquerda, Topo);
    return e;
}

// Shows a column that the user does not type, without a label. Callers pass a top 4 pixels below
// the edit beside it, 28 for an edit at 24, so that the text lines up with the edit's content.
DBText* Mostra(Form& Dono, const char* Nome, Control* Pai, DataSource& Fonte, const char* Coluna, int Esquerda, int Topo,
               int Largura)
{
    auto* t = Coloca<DBText>(Dono, Nome, Pai, Esquerda, Topo, Largura);
    t->SetDataSource(&Fonte);
    t->SetDataField(Coluna);
    return t;
}

// Makes only the 21 by 21 button. The click handler and the F3 key that the hint promises are
// wired separately in the constructor, so a new search button needs both added there.
SpeedButton* BotaoPesquisa(Form& Dono, const char* Nome, Control* Pai, int Esquerda, int Topo)
{
    auto* b = Coloca<SpeedButton>(Dono, Nome, Pai, Esquerda, Topo, 21);
    b->Caption = "...";
    b->Hint = "Pesquisa (F3)";
    return b;
}

// Turns a null into an empty string, so that an empty manifest can be compared with the text kept
// in rom_anterior.
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

}

// Creates the controls first and wires the events afterwards: the tables of handlers copy the
// control pointers, so a control must exist before its table is filled. Documentos is the source
// behind each bound control, whatever its tab.
TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(
    Component* AOwner, TF_Nota_Entrada_Detalhe_Novo& Cabecalho, DataSource& Documentos)
    : TF_DetailGrid5(AOwner, "F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"), Cabecalho_(Cabecalho)
{
    Caption = "Detalhes Documentos Relacionados";
    Width = 640;
    Height = 300;
    pc_Notas = new PageControl(this, "pc_Notas", this);
    pc_Notas->Align = AlignMode::Client;
    ts_nota_entrada = new TabSheet(this, "ts_nota_entrada", pc_Notas);
    ts_nota_entrada->Caption = "Nota Entrada";
    ts_nota_saida = new TabSheet(this, "ts_nota_saida", pc_Notas);
    ts_nota_saida->Caption = "Nota Saída";

    // On this tab CODIGO_FORNECEDOR holds the partner's CNPJ, not a supplier code; the searches
    // compare it with the CGC columns. On TabNFP the same column holds a real supplier code. This
    // is one reason why changing tabs must empty the row.
    edt_fornecedor_cliente_ne =
        Campo(*this, "edt_fornecedor_cliente_ne", ts_nota_entrada, Documentos, "CODIGO_FORNECEDOR", "CNPJ", 8, 24, 130);
    b_fornecedor_cliente_ne = BotaoPesquisa(*this, "b_fornecedor_cliente_ne", ts_nota_entrada, 140, 24);
    txt_cliente_fornecedor_ne = Mostra(*this, "txt_cliente_fornecedor_ne", ts_nota_entrada, Documentos, "CLIENTE_FORNECEDOR", 168, 28, 400);
    edt_numero_nota_ne =
        Campo(*this, "edt_numero_nota_ne", ts_nota_entrada, Documentos, "NUMERO_DOCUMENTO", "Número", 8, 68, 100);
    b_numero_nota_ne = BotaoPesquisa(*this, "b_numero_nota_ne", ts_nota_entrada, 110, 68);
    edt_serie_ne = Campo(*this, "edt_serie_ne", ts_nota_entrada, Documentos, "SERIE", "Série", 140, 68, 50);
    edt_especie_ne = Campo(*this, "edt_especie_ne", ts_nota_entrada, Documentos, "ESPECIE", "Espécie", 198, 68, 60);
    edt_especie_ne->CharCase = EditCharCase::UpperCase;
    edt_data_entrada_ne =
        Campo(*this, "edt_data_entrada_ne", ts_nota_entrada, Documentos, "DATA_ENTRADA", "Data Entrada", 266, 68, 90);
    // Entry date and access key are read-only because LeNotaEntrada copies them from the related
    // invoice.
    edt_data_entrada_ne->ReadOnly = true;
    edt_chave_acesso_ne =
        Campo(*this, "edt_chave_acesso_ne", ts_nota_entrada, Documentos, "CHAVE_ACESSO", "Chave Acesso", 8, 112, 380);
    edt_chave_acesso_ne->ReadOnly = true;
    // Edit and label are built apart instead of through Campo, because MostraAbas shows and hides
    // both and so needs a pointer to the label.
    edtValorRateio = Coloca<DBEdit>(*this, "edtValorRateio", ts_nota_entrada, 400, 112, 100);
    edtValorRateio->SetDataSource(&Documentos);
    edtValorRateio->SetDataField("VALOR_RATEIO");
    lblValorRateio = Coloca<Label>(*this, "lblValorRateio", ts_nota_entrada, 400, 96, 100);
    lblValorRateio->Caption = "Valor Rateio";

    edt_romaneio_ns =
        Campo(*this, "edt_romaneio_ns", ts_nota_saida, Documentos, "SEQUENCIAL_ROMANEIO", "Romaneio", 8, 24, 100);
    b_romaneio_ns = BotaoPesquisa(*this, "b_romaneio_ns", ts_nota_saida, 110, 24);
    edt_numero_nota_ns =
        Campo(*this, "edt_numero_nota_ns", ts_nota_saida, Documentos, "NUMERO_DOCUMENTO", "Nota Saída", 8, 68, 100);
    b_numero_nota_ns = BotaoPesquisa(*this, "b_numero_nota_ns", ts_nota_saida, 110, 68);
    txt_cliente_ns = Mostra(*this, "txt_cliente_ns", ts_nota_saida, Documentos, "CLIENTE_FORNECEDOR", 140, 72, 420);
    edt_serie_ns = Campo(*this, "edt_serie_ns", ts_nota_saida, Documentos, "SERIE", "Série", 8, 112, 50);
    edt_especie_ns = Campo(*this, "edt_especie_ns", ts_nota_saida, Documentos, "ESPECIE", "Espécie", 66, 112, 60);
    edt_especie_ns->CharCase = EditCharCase::UpperCase;
    edt_chave_acesso_ns =
        Campo(*this, "edt_chave_acesso_ns", ts_nota_saida, Documentos, "CHAVE_ACESSO", "Chave Acesso", 134, 112, 380);
    // The key comes from the electronic invoice that LeNotaSaida joins, so it is not typed here.
    edt_chave_acesso_ns->ReadOnly = true;

    TabNFP = new TabSheet(this, "TabNFP", pc_Notas);
    TabNFP->Caption = "Recebimento de Gado";
    edtforn = Campo(*this, "edtforn", TabNFP, Documentos, "CODIGO_FORNECEDOR", "Fornecedor", 8, 24, 80);
    B_FORN = BotaoPesquisa(*this, "B_FORN", TabNFP, 90, 24);
    Mostra(*this, "txtFornecedorNFP", TabNFP, Documentos, "DESCRICAO_FORNECEDOR", 116, 28, 300);
    EDTnfp = Campo(*this, "EDTnfp", TabNFP, Documentos, "ID_NOTA_FISCAL_PRODUTOR", "Nota Fiscal Produtor", 8, 68, 80);
    BT_NFP = BotaoPesquisa(*this, "BT_NFP", TabNFP, 90, 68);
    Mostra(*this, "txtNotaNFP", TabNFP, Documentos, "DESCRICAO_NOTA", 116, 72, 300);
    edtRecebimento = Campo(*this, "edtRecebimento", TabNFP, Documentos, "ID_RECEBIMENTO_GADO", "Recebimento", 8, 112, 80);
    b_recebimento = BotaoPesquisa(*this, "b_recebimento", TabNFP, 90, 112);
    // These three edits are kept in no member, since nothing here touches them after creation.
    // EDTnfpExit fills their columns, and edtRecebimentoExit may replace the freight.
    for (const auto& [nome, campo, texto, esquerda] :
         {std::tuple{"edtSerieNFP", "SERIE", "Série", 130}, std::tuple{"edtValorNFP", "VALOR_TOTAL", "Valor", 190},
          std::tuple{"edtFreteNFP", "VALOR_FRETE", "Valor Frete", 290}})
        Campo(*this, nome, TabNFP, Documentos, campo, texto, esquerda, 112, 90)->ReadOnly = true;
    // Ties each edit to its button and its two handlers. There is no entry handler in this table
    // because these exits keep no previous value: they read the related data again at each exit.
    const struct {
        DBEdit* edit;
        SpeedButton* botao;
        void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*clique)(Component*);
        void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*saida)(Component*);
    } recebimento[] = {
        {edtforn, B_FORN, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_FORNClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtfornExit},
        {EDTnfp, BT_NFP, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::BT_NFPClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EDTnfpExit},
        {edtRecebimento, b_recebimento, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_recebimentoClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit}};
    // The lambdas copy e instead of referring to it, since the table is local and is gone once the
    // constructor returns.
    for (const auto& e : recebimento) {
        e.botao->OnClick = [this, e](Component* s) { (this->*e.clique)(s); };
        e.edit->OnExit = [this, e](Component* s) { (this->*e.saida)(s); };
        e.edit->OnKeyDown = [this, e](Component*, int& Key, ShiftState) {
            // F3 calls the handler directly and not through the button, so the Enabled test is
            // what makes the key respect a locked button. It matters for b_recebimento, which
            // EDTnfpExit disables.
            if (Key == VK_F3 && e.botao->Enabled)
                (this->*e.clique)(e.botao);
        };
    }

    TabNP = new TabSheet(this, "TabNP", pc_Notas);
    TabNP->Caption = "Nota Fiscal Produtor";
    // Resolves a number typed by hand to the key of an entry invoice. It leaves out situations R
    // and C, the invoice itself and invoices already related to it, as the search in
    // b_numero_nota_neClick does; keep the two conditions in step. Here the CGC is required, as a
    // null one equals nothing in SQL, whereas the search takes a null as any partner.
    Q_BuscaNota.SQL().AddStrings({"SELECT N.SEQUENCIAL_NOTA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA N",
                                  "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
                                  "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
                                  " WHERE NVL(F.CGC, C.CGC) = :CGC AND N.NOTA_ENTRADA = :NUMERO",
                                  "   AND N.SITUACAO NOT IN ('R', 'C') AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA",
                                  "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                                  "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                                  "                      AND D.NOTA_ENTRADA_RELACIONADA = N.SEQUENCIAL_NOTA_ENTRADA)"});
    // A fixed list of models, written as a query so that the lookup combo can use it. The codes
    // are the ones EspecieModelo and cbModeloNPCloseUp test, so a code added or changed here must
    // be handled there too. MostraNotaProdutor opens it.
    Q_ModeloNP.SQL().AddStrings({"SELECT 1 CODIGO, '1B - Nota Fiscal Avulsa' DESCRICAO FROM DUAL UNION ALL",
                                 "SELECT 4, '04 - Nota Fiscal de Produtor' FROM DUAL UNION ALL",
                                 "SELECT 5, '55 - Nota Fiscal Eletrônica' FROM DUAL UNION ALL",
                                 "SELECT 6, '01 - Nota Fiscal Modelo 1' FROM DUAL UNION ALL",
                                 "SELECT 7, 'GTA - Guia Trânsito Animal' FROM DUAL"});
    cbModeloNP = Coloca<DBLookupComboBox>(*this, "cbModeloNP", TabNP, 8, 24, 220);
    cbModeloNP->SetDataSource(&Documentos);
    // The combo stores the model's CODIGO in the row and shows its DESCRICAO.
    cbModeloNP->SetDataField("NP_MODELO_DOCUMENTO_FISCAL");
    cbModeloNP->SetListSource(&DS_ModeloNP);
    cbModeloNP->SetKeyField("CODIGO");
    cbModeloNP->SetListField("DESCRICAO");
    Legenda(*this, TabNP, "Modelo", 8, 24);
    DBEdit2 = Campo(*this, "DBEdit2", TabNP, Documentos, "CODIGO_ENTIDADE", "Pecuarista", 236, 24, 80);
    SpeedButton3 = BotaoPesquisa(*this, "SpeedButton3", TabNP, 318, 24);
    SpeedButton3->Hint = "Pesquisa Proprietários";
    txtPecuarista = Mostra(*this, "txtPecuarista", TabNP, Documentos, "CLIENTE_FORNECEDOR", 344, 28, 280);
    DBEdit3 = Campo(*this, "DBEdit3", TabNP, Documentos, "NP_ID_PROPRIEDADE_RURAL", "Propriedade Rural", 8, 68, 80);
    SpeedButton12 = BotaoPesquisa(*this, "SpeedButton12", TabNP, 90, 68);
    SpeedButton12->Hint = "Pesquisa Propriedades Rurais";
    txtPropriedade = Mostra(*this, "txtPropriedade", TabNP, Documentos, "DESC_PROPRIEDADE_RURAL", 116, 72, 300);
    edtNumeroNP = Campo(*this, "edtNumeroNP", TabNP, Documentos, "NUMERO_DOCUMENTO", "Número", 8, 112, 90);
    edtNumeroNP->MaxLength = 9;
    edtSerieNP = Campo(*this, "edtSerieNP", TabNP, Documentos, "SERIE", "Série", 106, 112, 50);
    edtSerieNP->CharCase = EditCharCase::UpperCase;
    edtEspecieNP = Coloca<DBComboBox>(*this, "edtEspecieNP", TabNP, 164, 112, 60);
    edtEspecieNP->SetDataSource(&Documentos);
    edtEspecieNP->SetDataField("ESPECIE");
    edtEspecieNP->Items = {"NF", "NFe", "NFP"};
    // The kind is not chosen by hand: cbModeloNPCloseUp derives it from the model.
    edtEspecieNP->ReadOnly = true;
    Legenda(*this, TabNP, "Espécie", 164, 112);
    edtDataEmissaoNP =
        Campo(*this, "edtDataEmissaoNP", TabNP, Documentos, "DATA_EMISSAO", "Data Emissão", 232, 112, 90);
    edtChaveNP = Campo(*this, "edtChaveNP", TabNP, Documentos, "CHAVE_ACESSO", "Chave Acesso", 8, 156, 380);
    TabCTe = new TabSheet(this, "TabCTe", pc_Notas);
    TabCTe->Caption = "CT-e";
    edtNumeroCTe = Campo(*this, "edtNumeroCTe", TabCTe, Documentos, "ID_CTE", "CT-e", 8, 24, 90);
    spbBuscaCTe = BotaoPesquisa(*this, "spbBuscaCTe", TabCTe, 100, 24);
    txtEmitenteCTe = Mostra(*this, "txtEmitenteCTe", TabCTe, Documentos, "CLIENTE_FORNECEDOR", 128, 28, 400);
    // Read-only columns of the CT-e, which edtNumeroCTeExit copies from the document found. The
    // table only serves to build them.
    const struct {
        const char* nome;
        const char* campo;
        const char* texto;
        int esquerda, topo, largura;
    } mostrados[] = {{"edtDocumentoCTe", "NUMERO_DOCUMENTO", "Número", 8, 68, 90},
                     {"edtSerieCTe", "SERIE", "Série", 106, 68, 50},
                     {"edtEspecieCTe", "ESPECIE", "Espécie", 164, 68, 60},
                     {"edtEmissaoCTe", "DATA_EMISSAO", "Data Emissão", 232, 68, 90},
                     {"edtChaveCTe", "CHAVE_ACESSO", "Chave Acesso", 8, 112, 380}};
    for (const auto& m : mostrados)
        Campo(*this, m.nome, TabCTe, Documentos, m.campo, m.texto, m.esquerda, m.topo, m.largura)->ReadOnly = true;
    spbBuscaCTe->OnClick = [this](Component* s) { spbBuscaCTeClick(s); };
    edtNumeroCTe->OnEnter = [this](Component* s) { edtNumeroCTeEnter(s); };
    edtNumeroCTe->OnExit = [this](Component* s) { edtNumeroCTeExit(s); };
    // No Enabled test here, unlike the other F3 handlers, as nothing in this dialog disables
    // spbBuscaCTe.
    edtNumeroCTe->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            spbBuscaCTeClick(spbBuscaCTe);
    };
    // The same handler runs on selection and on leaving the combo, so kind and access key follow
    // the model even when it was changed without picking from the list. Running it twice for the
    // same model gives the same row.
    cbModeloNP->OnSelect = [this](Component* s) { cbModeloNPCloseUp(s); };
    cbModeloNP->OnExit = [this](Component* s) { cbModeloNPCloseUp(s); };
    DBEdit2->OnEnter = [this](Component* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    SpeedButton12->OnClick = [this](Component* s) { SpeedButton12Click(s); };
    // Only the button is captured, and Click runs whatever OnClick it was given above.
    for (const auto& [edit, botao] : {std::pair{DBEdit2, SpeedButton3}, std::pair{DBEdit3, SpeedButton12}})
        edit->OnKeyDown = [botao](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && botao->Enabled)
                botao->Click();
        };

    pc_Notas->OnChange = [this](Component* s) { pc_NotasChange(s); };
    // These four edits also need an entry handler, because their exits compare the value with the
    // one kept on entry and do nothing when it has not changed.
    const struct {
        DBEdit* edit;
        SpeedButton* botao;
        void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*clique)(Component*);
        void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*entrada)(Component*);
        void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*saida)(Component*);
    } edits[] = {
        {edt_fornecedor_cliente_ne, b_fornecedor_cliente_ne,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_fornecedor_cliente_neClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neEnter,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neExit},
        {edt_numero_nota_ne, b_numero_nota_ne, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_neClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neEnter,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neExit},
        {edt_romaneio_ns, b_romaneio_ns, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_romaneio_nsClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsEnter,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsExit},
        {edt_numero_nota_ns, b_numero_nota_ns, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_nsClick,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsEnter,
         &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsExit},
    };
    for (const auto& e : edits) {
        // As with the reception table, e is captured by copy because the array does not outlive
        // the constructor.
        e.botao->OnClick = [this, e](Component* s) { (this->*e.clique)(s); };
        e.edit->OnEnter = [this, e](Component* s) { (this->*e.entrada)(s); };
        e.edit->OnExit = [this, e](Component* s) { (this->*e.saida)(s); };
        // F3 in a code edit presses its search button.
        e.edit->OnKeyDown = [this, e](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && e.botao->Enabled)
                (this->*e.clique)(e.botao);
        };
    }
    nota_entrada_relacionada = Variant::Null();
    nota_saida_relacionada = Variant::Null();
    result = Variant::Null();
}

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo()
{
    // Called in the destructor's body, so it runs before C++ destroys the members of this class
    // and then its base part.
    DestroyComponents();
}

// The purchase invoice that owns the related documents, not the related document. It is the header
// form's dataset, so Cabecalho_ must outlive this dialog and have its MainTable set.
Dataset& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Nota() const { return *Cabecalho_.MainTable; }

// The row of the related document being edited. The handlers below write to it, although the
// accessor is const.
Dataset& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Row() const { return *MainTable; }

// The entity of the invoice's supplier, that the manifest searches follow.
Variant TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EntidadeFornecedor() const
{
    // Read from the header at each call, so a search follows the supplier as it stands at that
    // moment.
    return U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
                                 Nota().FieldByName("CODIGO_FORNECEDOR").AsVariant());
}

// The entity of the invoice's partner: its supplier's, else its customer's, else 0.
Variant TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EntidadeParceiro() const
{
    // A code counts as filled only above 0, so both an empty code and a stored 0 mean there is no
    // such partner.
    const auto codigo = [&](const char* c) { return Nota().FieldByName(c).AsFloat(); };
    Variant entidade = Variant::Null();
    // The customer is tried only when there is no supplier code. With supplier 0 and customer 57
    // the result is the entity of customer 57. With supplier 12 whose entity is null the result is
    // 0, and the customer is not looked at.
    if (codigo("CODIGO_FORNECEDOR") > 0)
        entidade = EntidadeFornecedor();
    else if (codigo("CODIGO_CLIENTE") > 0)
        entidade = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                         Nota().FieldByName("CODIGO_CLIENTE").AsVariant());
    return entidade.IsNull() ? Variant(0) : entidade;
}

// Locks or frees the two code edits of a tab and their search buttons; the other edits keep their
// state. Anything other than ts_nota_entrada is treated as ts_nota_saida, so the method is of use
// only for these two tabs. The casts give both sides of each choice the common type Control*.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::HabilitaAba(TabSheet* Aba, bool Habilita)
{
    const bool entrada = Aba == ts_nota_entrada;
    for (Control* c : {entrada ? static_cast<Control*>(edt_fornecedor_cliente_ne) : edt_romaneio_ns,
                       entrada ? static_cast<Control*>(b_fornecedor_cliente_ne) : b_romaneio_ns,
                       entrada ? static_cast<Control*>(edt_numero_nota_ne) : edt_numero_nota_ns,
                       entrada ? static_cast<Control*>(b_numero_nota_ne) : b_numero_nota_ns})
        c->Enabled = Habilita;
}

// The tabs by the row's state, then narrowed to the invoice's kind of documents.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::MostraAbas()
{
    // Works in three steps whose order counts: hide everything, show what the row's state allows,
    // then let the invoice's document type override that. The producer note is prepared last,
    // after a new row's columns have been cleared.
    Dataset& d = Row();
    ts_nota_entrada->TabVisible = false;
    ts_nota_saida->TabVisible = false;
    TabNP->TabVisible = false;
    TabCTe->TabVisible = false;
    TabNFP->TabVisible = false;
    // A new row may search receptions again, which a producer note of the row before locked.
    b_recebimento->Enabled = true;
    // Buttons and menu items are enabled again for each row, since a related invoice shown before
    // may have disabled them. Each button goes together with its menu item.
    B_Grava->Enabled = Grava1->Enabled = true;
    B_Novo->Enabled = Novo1->Enabled = true;
    // A key stored as 0 counts as absent, just like a null.
    const auto vazio = [&](const char* c) { return d.FieldByName(c).IsNull() || d.FieldByName(c).AsFloat() == 0; };
    // A row under edit shows the tab of the document it already holds. The three keys are tested
    // against each other, so a row with more than one of them matches none of the first three
    // branches.
    if (d.State() == DatasetState::Edit) {
        const bool produtor = !vazio("ID_NOTA_FISCAL_PRODUTOR");
        // For instance, ID_NOTA_FISCAL_PRODUTOR 12 with both related invoices null or 0 shows the
        // reception tab.
        if (produtor && vazio("NOTA_ENTRADA_RELACIONADA") && vazio("NOTA_SAIDA_RELACIONADA")) {
            TabNFP->TabVisible = true;
        } else if (!produtor && !vazio("NOTA_SAIDA_RELACIONADA") && vazio("NOTA_ENTRADA_RELACIONADA")) {
            ts_nota_saida->TabVisible = true;
            // A related output invoice is shown only for reading: its codes are locked and the row
            // can neither be saved nor followed by a new one.
            B_Grava->Enabled = Grava1->Enabled = false;
            B_Novo->Enabled = Novo1->Enabled = false;
            HabilitaAba(ts_nota_saida, false);
        } else if (!produtor && !vazio("NOTA_ENTRADA_RELACIONADA") && vazio("NOTA_SAIDA_RELACIONADA")) {
            ts_nota_entrada->TabVisible = true;
            // Saving stays enabled here, unlike for an output invoice: HabilitaAba locks the
            // invoice's codes but not edtValorRateio, which may still be changed.
            B_Novo->Enabled = Novo1->Enabled = false;
            HabilitaAba(ts_nota_entrada, false);
        } else if (Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() == "NP") {
            TabNP->TabVisible = true;
        }
    } else {
        // Any state other than Edit comes here, above all a new row. The three tabs are offered
        // with their codes unlocked, undoing the locks an edited row may have left.
        ts_nota_entrada->TabVisible = true;
        ts_nota_saida->TabVisible = true;
        TabNFP->TabVisible = true;
        HabilitaAba(ts_nota_entrada, true);
        HabilitaAba(ts_nota_saida, true);
        edtValorRateio->Enabled = true;
        // Columns shared between the tabs start empty. This must come before MostraNotaProdutor
        // below, which writes ESPECIE again for a new producer note.
        for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR",
                              "SERIE", "CHAVE_ACESSO", "ESPECIE"})
            d.FieldByName(c).Clear();
    }
    const std::string tipo = Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
    const bool rateio = Nota().FieldByName("RATEIO_MANUAL").AsInteger() == 1;
    // The share is typed only for related entry invoices, and only when the invoice's
    // RATEIO_MANUAL is 1. Label and edit change together.
    lblValorRateio->Visible = tipo == "NE" && rateio;
    edtValorRateio->Visible = tipo == "NE" && rateio;
    // The invoice's document type leaves only its own tab; without one the tabs above stay.
    const std::pair<const char*, TabSheet*> abas[] = {
        {"NE", ts_nota_entrada}, {"NS", ts_nota_saida}, {"RG", TabNFP}, {"NP", TabNP}, {"CT", TabCTe}};
    // Stays null when the invoice has none of the five codes, and then the tabs chosen by the
    // row's state remain.
    TabSheet* propria = nullptr;
    for (const auto& [codigo, aba] : abas)
        if (tipo == codigo)
            propria = aba;
    // The document type wins over the row's state. With type "NS" a new row first shows three tabs
    // and ends with ts_nota_saida alone; with "CT" TabCTe becomes visible, which no branch above
    // does.
    if (propria)
        for (const auto& a : abas)
            a.second->TabVisible = a.second == propria;
    // The active page must be one that is visible. Without a tab of its own the first visible one
    // of entry and output invoice is taken, and TabNFP is the last choice.
    pc_Notas->SetActivePage(propria                      ? propria
                            : ts_nota_entrada->TabVisible ? ts_nota_entrada
                            : ts_nota_saida->TabVisible   ? ts_nota_saida
                                                          : TabNFP);
    // Only a row in Insert counts as new and gets the default values; an existing note keeps its
    // own.
    if (tipo == "NP")
        MostraNotaProdutor(d.State() == DatasetState::Insert);
}

// A new producer note is dated by the server as a model 4 "NFP"; only an "NFe" takes an access key.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::MostraNotaProdutor(bool Nova)
{
    Dataset& d = Row();
    // Closed and opened again at each call, so the model list is open before the combo shows the
    // row.
    Q_ModeloNP.Close();
    Q_ModeloNP.Open();
    // "0" stands for no producer, as it does in DBEdit2Exit, so a producer kept from an earlier
    // row is not taken for this row's previous one.
    vPecuaristaOld = "0";
    if (Nova) {
        // DateOf drops the time, so DATA_EMISSAO holds a plain date. Taking it from the server
        // keeps it independent of the workstation's clock.
        d.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::DateOf(U_TALVO::DataHoraServidor()));
        d.FieldByName("ESPECIE").SetAsString("NFP");
        d.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
        // Kind "NFP" takes no access key, so the edit starts locked and opens once the user picks
        // model 5.
        HabilitaChave(false);
        return;
    }
    // For an existing note the stored kind decides, not the model. The text must be exactly "NFe",
    // as EspecieModelo writes it.
    HabilitaChave(d.FieldByName("ESPECIE").AsString() == "NFe");
    // A row that is only being browsed is put into edit, while one already being edited is left as
    // it is.
    if (d.State() == DatasetState::Browse)
        d.Edit();
}

// Changes only the edit: it is enabled or disabled, and its colour shows which. The key stored in
// the row is left alone; cbModeloNPCloseUp clears it when the model takes none.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::HabilitaChave(bool Habilita)
{
    edtChaveNP->Enabled = Habilita;
    edtChaveNP->Color = Habilita ? clWindow : clMenu;
}

// Focuses the first code of the active tab. The NP and CT-e tabs have no entry here, so the focus
// stays where it was, and an edit that cannot take the focus, such as a locked one, is skipped.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FocaPrimeiro()
{
    TabSheet* aba = pc_Notas->ActivePage();
    DBEdit* primeiro = aba == ts_nota_entrada ? edt_fornecedor_cliente_ne
                       : aba == ts_nota_saida ? edt_romaneio_ns
                       : aba == TabNFP        ? edtforn
                                              : nullptr;
    if (primeiro && primeiro->CanFocus())
        primeiro->SetFocus();
}

// Prepares the dialog for one row. It runs when the form is shown, and B_NovoClick calls it again
// after adding a row, so anything that must not pass from one row to the next is reset here.
// MostraAbas comes before FocaPrimeiro, because it decides the active page.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // Hands each commit to LimpaRomaneioSemNota, with the flag that tells a deletion from a save.
    OnCommit = [this](bool Exclusao) { LimpaRomaneioSemNota(Exclusao); };
    // Each row starts without the invoices a row before it resolved.
    nota_entrada_relacionada = Variant::Null();
    nota_saida_relacionada = Variant::Null();
    result = Variant::Null();
    MostraAbas();
    FocaPrimeiro();
}

// A whole manifest related presses Sair during the save: the dialog closes, its invoices are rows of their own.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick(Component*)
{
    // The order counts: focus leaves the edit in use, the exit handlers run, and only then is the
    // row saved, so that a code just typed is resolved to its document before Grava.
    FocaPrimeiro();
    ExecutaOnExit();
    Grava();
    // Once the save has given the dialog a result it is closing, so no further row may be started.
    if (ModalResult != mrNone)
        return;
    Novo();
    // Repeats the preparation for the new row, which otherwise would keep the tabs, locks and
    // resolved invoices of the one just saved.
    FormShow(B_Novo);
}

// Runs after a commit to clean up manifest rows. A deletion needs no clean-up, and only invoices
// whose document type is "NS" relate manifests.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::LimpaRomaneioSemNota(bool Exclusao)
{
    if (Exclusao || Nota().FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != "NS")
        return;
    // Removes the rows of this invoice that name no output invoice, with null and 0 treated alike.
    // It reaches such rows across the whole invoice, not just the row being saved.
    U_Nota_Entrada_Detalhe_Novo::Executa({"DELETE FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS",
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NVL(NOTA_SAIDA_RELACIONADA, 0) = 0"},
                     {{"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
}

// The tabs write to the same columns with different meanings, so values typed on one tab may not
// be carried to another.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::pc_NotasChange(Component*) { limparCampos(); }

// Empties the row's columns shared by the tabs and forgets the invoices already resolved; without
// the latter, an invoice chosen on the tab just left would still be related. The previous values
// kept for comparison are not reset here, as each edit's OnEnter reads them again.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::limparCampos()
{
    for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR",
                          "SERIE", "CHAVE_ACESSO", "ESPECIE", "ID_RECEBIMENTO_GADO", "DESCRICAO_FORNECEDOR",
                          "DESCRICAO_NOTA", "VALOR_FRETE", "CLIENTE_FORNECEDOR", "DATA_ENTRADA", "ID_CTE"})
        Row().FieldByName(c).Clear();
    nota_entrada_relacionada = Variant::Null();
    nota_saida_relacionada = Variant::Null();
}

// Common path of the search buttons: focus the edit, open the search, write the chosen value to
// the edit's column and run the edit's own OnExit, which reads the document. Coluna tells which
// column of the SELECT comes back, counted from 1: 6 in the output invoice search is its
// sequential key. Edit must be bound to a column and have OnExit set.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaClick(DBEdit* Edit,
                                                                          std::initializer_list<std::string> SQL,
                                                                          Parametros Valores, int Coluna,
                                                                          bool LimpaAoCancelar, int CampoPadrao,
                                                                          int Operador)
{
    // Focus comes first, so that the edit's OnEnter records the old value and clears result before
    // the choice is made. Done later, it would wipe the chosen key.
    if (Edit->CanFocus())
        Edit->SetFocus();
    std::string sql;
    // A line break after each piece keeps the last word of one line from joining the first word of
    // the next.
    for (const std::string& linha : SQL)
        sql += linha + "\n";
    std::vector<std::pair<std::string, Variant>> parametros;
    for (const auto& [nome, valor] : Valores)
        parametros.emplace_back(nome, valor);
    const Variant escolhido = F_PesquisaGlobal2->Open(sql, parametros, Coluna, CampoPadrao, Operador, pgWordSearch);
    // The column is taken from the edit's own binding, so one method serves the edits of every
    // tab.
    auto& campo = Row().FieldByName(Edit->DataLink.FieldName());
    // Nothing was chosen. Searches called with LimpaAoCancelar empty the typed code and the others
    // keep it; in both cases the exit handler is not run from here.
    if (escolhido.IsNull()) {
        if (LimpaAoCancelar)
            campo.Clear();
        return;
    }
    // For invoices the chosen value is the key, and it sits in NUMERO_DOCUMENTO for a moment.
    // Choosing invoice number 1500 with key 98 first writes 98; the exit handler then finds the
    // invoice by 98 and replaces it with 1500. So result and the column must both be set before
    // OnExit is called.
    campo.SetValue(escolhido);
    result = escolhido;
    // Tells the exit handler that the value came from the search. It must then go on even if the
    // value equals the previous one, and LeNotaSaida must read it as a key and not as a number.
    pela_pesquisa_ = true;
    Edit->OnExit(Edit);
    pela_pesquisa_ = false;
}

// Offers customers and suppliers that have at least one entry invoice. Column 2, the CNPJ, is
// returned rather than the code, because that is what this tab keeps in CODIGO_FORNECEDOR.
// Cancelling keeps what was typed.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_fornecedor_cliente_neClick(Component*)
{
    b_pesquisaClick(edt_fornecedor_cliente_ne,
                    {"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\", C.CODIGO_CLIENTE \"Código\"",
                     "  FROM TALVO_FIN.CLIENTE C",
                     " WHERE EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = C.CODIGO_CLIENTE)",
                     "UNION ALL",
                     "SELECT F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F",
                     " WHERE EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR)"},
                    {}, 2, false);
}

// Lists entry invoices that may still be related, those of the partner typed above or those of any
// partner when the CNPJ is empty. Column 5 returns the key, which identifies one invoice even when
// several partners use the same number.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_neClick(Component*)
{
    b_pesquisaClick(edt_numero_nota_ne,
                    {"SELECT N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\",",
                     "       NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) \"Fornecedor/Cliente\",",
                     "       N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\", N.DATA_ENTRADA \"Data\"",
                     "  FROM TALVO_MAT.NOTA_ENTRADA N",
                     "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
                     "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
                     " WHERE (:CGC IS NULL OR NVL(F.CGC, C.CGC) = :CGC)",
                     "   AND N.SITUACAO NOT IN ('R', 'C')",
                     "   AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA",
                     "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                     "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                     "                      AND D.NOTA_ENTRADA_RELACIONADA = N.SEQUENCIAL_NOTA_ENTRADA)"},
                    {{"CGC", Row().FieldByName("CODIGO_FORNECEDOR").AsVariant()},
                     {"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}},
                    5, true);
}

// A manifest belongs to the supplier when its carrier has the supplier's entity, or when it
// carries an output invoice to a customer of that entity. A customer without an entity is matched
// by comparing its code with the supplier's code. RomaneioDoFornecedor tests the same condition on
// exit, so the two must change together, or a manifest offered here would be refused there.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_romaneio_nsClick(Component*)
{
    b_pesquisaClick(edt_romaneio_ns,
                    {"SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\",",
                     "       R.PLACA_VEICULO || ' / ' || R.UF_PLACA \"Placa / U.F.\"",
                     "  FROM TALVO_VEN.ROMANEIO R",
                     " WHERE (R.SEQUENCIAL_TRANSPORTADORA IN (SELECT T.SEQUENCIAL_TRANSPORTADORA FROM TALVO_VEN.TRANSPORTADORA T",
                     "                                         WHERE T.ID_ENTIDADE = :ENTIDADE)",
                     "     OR EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS",
                     "                  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
                     "                 WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
                     "                   AND (C.ID_ENTIDADE = :ENTIDADE OR (C.ID_ENTIDADE IS NULL AND C.CODIGO_CLIENTE = :FORNECEDOR))))",
                     " ORDER BY R.DATA DESC"},
                    {{"ENTIDADE", EntidadeFornecedor()}, {"FORNECEDOR", Nota().FieldByName("CODIGO_FORNECEDOR").AsVariant()}},
                    1, true);
}

// With a manifest in the row, the list holds the invoices of that manifest and of those that name
// it as master: for 40, invoices on 40 and on a manifest whose master is 40. Without one, the
// supplier's link decides, as in the manifest search. A null situation counts as 'A', so it is not
// dropped by the NOT IN test. LeNotaSaida repeats the manifest and supplier condition.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_nsClick(Component*)
{
    b_pesquisaClick(edt_numero_nota_ns,
                    {"SELECT NS.NOTA_SAIDA \"Número Documento\", C.RAZAO_SOCIAL \"Cliente\", NS.SEQUENCIAL_ROMANEIO \"Romaneio\",",
                     "       NS.SERIE \"Série\", NS.ESPECIE \"Espécie\", NS.SEQUENCIAL_NOTA_SAIDA \"Sequencial\"",
                     "  FROM TALVO_MAT.NOTA_SAIDA NS",
                     "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
                     "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
                     " WHERE NVL(NS.SITUACAO, 'A') NOT IN ('R', 'C')",
                     "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                     "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                     "                      AND D.NOTA_SAIDA_RELACIONADA = NS.SEQUENCIAL_NOTA_SAIDA)",
                     "   AND ((:ROMANEIO IS NOT NULL AND (R.SEQUENCIAL_ROMANEIO = :ROMANEIO OR R.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO))",
                     "     OR (:ROMANEIO IS NULL",
                     "         AND (R.SEQUENCIAL_TRANSPORTADORA IN (SELECT T.SEQUENCIAL_TRANSPORTADORA FROM TALVO_VEN.TRANSPORTADORA T",
                     "                                               WHERE T.ID_ENTIDADE = :ENTIDADE)",
                     "           OR C.ID_ENTIDADE = :ENTIDADE OR (C.ID_ENTIDADE IS NULL AND C.CODIGO_CLIENTE = :FORNECEDOR))))"},
                    {{"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
                     {"ROMANEIO", Row().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()},
                     {"ENTIDADE", EntidadeFornecedor()},
                     {"FORNECEDOR", Nota().FieldByName("CODIGO_FORNECEDOR").AsVariant()}},
                    6, true);
}

// Keeps the CNPJ to compare on exit, and drops any earlier search result so that it is not taken
// for a new choice.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neEnter(Component*)
{
    cgc_anterior = Row().FieldByName("CODIGO_FORNECEDOR").AsString();
    result = Variant::Null();
}

// Leaving the edit with the same CNPJ changes nothing. A different one empties the invoice data,
// since it described an invoice of the former partner.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neExit(Component*)
{
    Dataset& d = Row();
    const std::string cgc = d.FieldByName("CODIGO_FORNECEDOR").AsString();
    if (cgc == cgc_anterior)
        return;
    cgc_anterior = cgc;
    for (const char* c : {"CLIENTE_FORNECEDOR", "NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"})
        d.FieldByName(c).Clear();
    // An emptied CNPJ leaves the invoice columns cleared and needs no name.
    if (platform::text::Trim(cgc).empty())
        return;
    // The CNPJ may belong to a customer or to a supplier, so both tables are asked and the first
    // name returned is used.
    d.FieldByName("CLIENTE_FORNECEDOR")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT RAZAO_SOCIAL FROM TALVO_FIN.CLIENTE WHERE CGC = :CGC",
                                          "UNION ALL",
                                          "SELECT RAZAO_SOCIAL FROM TALVO_MAT.FORNECEDOR WHERE CGC = :CGC"},
                                         {{"CGC", Variant(cgc)}}));
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neEnter(Component*)
{
    result = Variant::Null();
    seq_anterior = Row().FieldByName("NUMERO_DOCUMENTO").AsString();
}

// A number typed by hand is looked up among the partner's invoices; the first one found is taken.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neExit(Component*)
{
    Dataset& d = Row();
    const std::string numero = d.FieldByName("NUMERO_DOCUMENTO").AsString();
    // A null result means nothing came from the search, so the typed number has to be looked up.
    // After a search result already holds the key, and NUMERO_DOCUMENTO holds that key and not a
    // number, so it must not be looked up as one.
    if (result.IsNull() && !numero.empty()) {
        Q_BuscaNota.Close();
        Q_BuscaNota.ParamByName("CGC").SetValue(d.FieldByName("CODIGO_FORNECEDOR").AsVariant());
        Q_BuscaNota.ParamByName("NUMERO").SetValue(Variant(numero));
        Q_BuscaNota.ParamByName("NOTA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
        Q_BuscaNota.Open();
        if (!Q_BuscaNota.IsEmpty())
            result = Q_BuscaNota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    }
    // Skips an unchanged number. After a search the test is bypassed, because the column then
    // holds a key that may happen to equal the old number: old number 98 and chosen key 98 are two
    // different things.
    if (numero == seq_anterior && !pela_pesquisa_)
        return;
    // After a search this is still the key; LeNotaEntrada puts the real number in its place. If no
    // invoice was found result is null, so the relation is dropped and the details are cleared.
    seq_anterior = numero;
    nota_entrada_relacionada = result;
    LeNotaEntrada(result);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::LeNotaEntrada(const Variant& Sequencial)
{
    Dataset& d = Row();
    // Without an invoice only its details are cleared. The partner and the number typed stay, so
    // the user can correct them.
    if (Sequencial.IsNull()) {
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"})
            d.FieldByName(c).Clear();
        return;
    }
    platform::db::Query nota(nullptr, "Q_NotaEntrada", "Data_Base");
    // The aliases match the row's column names, which lets the loop below copy by name. Partner
    // data comes from the supplier, or from the customer when the supplier has none. The access
    // key is null for an invoice without an electronic one.
    nota.SQL().AddStrings(
        {"SELECT NVL(F.CGC, C.CGC) CODIGO_FORNECEDOR, NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) CLIENTE_FORNECEDOR,",
         "       N.NOTA_ENTRADA NUMERO_DOCUMENTO, N.SERIE, N.ESPECIE, N.DATA_ENTRADA, NF.CHAVE_ACESSO",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"});
    nota.ParamByName("SEQUENCIAL").SetValue(Sequencial);
    nota.Open();
    if (nota.IsEmpty())
        return;
    for (const char* c : {"CODIGO_FORNECEDOR", "CLIENTE_FORNECEDOR", "NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO",
                          "DATA_ENTRADA"})
        d.FieldByName(c).SetValue(nota.FieldByName(c).AsVariant());
    // Number and CNPJ were just written by code, not typed. Recording them as the previous values
    // keeps the next exit from treating them as a change and clearing the details again.
    seq_anterior = d.FieldByName("NUMERO_DOCUMENTO").AsString();
    cgc_anterior = d.FieldByName("CODIGO_FORNECEDOR").AsString();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsEnter(Component*)
{
    rom_anterior = Row().FieldByName("SEQUENCIAL_ROMANEIO").AsString();
    result = Variant::Null();
}

// Tells whether a typed manifest may be related to this invoice, by the condition of the
// b_romaneio_nsClick search. A manifest that does not exist counts 0 and is refused like one of
// another supplier.
bool TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::RomaneioDoFornecedor(const Variant& Romaneio)
{
    return U_TALVO::PrimeiroValor(
               {"SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO R",
                " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                "   AND (R.SEQUENCIAL_TRANSPORTADORA IN (SELECT T.SEQUENCIAL_TRANSPORTADORA FROM TALVO_VEN.TRANSPORTADORA T",
                "                                         WHERE T.ID_ENTIDADE = :ENTIDADE)",
                "     OR EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS",
                "                  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
                "                 WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
                "                   AND (C.ID_ENTIDADE = :ENTIDADE OR (C.ID_ENTIDADE IS NULL AND C.CODIGO_CLIENTE = :FORNECEDOR))))"},
               {{"ROMANEIO", Romaneio},
                {"ENTIDADE", EntidadeFornecedor()},
                {"FORNECEDOR", Nota().FieldByName("CODIGO_FORNECEDOR").AsVariant()}})
               .AsInteger() > 0;
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsExit(Component*)
{
    Dataset& d = Row();
    const Variant romaneio = d.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
    // The link is tested before the comparison with the old value, so a manifest is checked at
    // each exit even if it has not changed. An empty manifest passes, since the output invoice may
    // be given without one.
    if (!romaneio.IsNull() && !RomaneioDoFornecedor(romaneio)) {
        MessageDlg(std::string(kRomaneioSemVinculo) + "\r\n" + kRomaneioSemVinculo2, MsgDlgType::Error, mbOK);
        // The refused manifest is removed and the focus returned before Abort, so the row no
        // longer holds it when the operation is broken off.
        d.FieldByName("SEQUENCIAL_ROMANEIO").Clear();
        if (edt_romaneio_ns->CanFocus())
            edt_romaneio_ns->SetFocus();
        platform::db::Abort();
    }
    if (Texto(romaneio) == rom_anterior)
        return;
    rom_anterior = Texto(romaneio);
    // The output invoice belonged to the former manifest, so its number and details are emptied
    // when the manifest changes.
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CLIENTE_FORNECEDOR"})
        d.FieldByName(c).Clear();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsEnter(Component*)
{
    seq_anterior = Row().FieldByName("NUMERO_DOCUMENTO").AsString();
    result = Variant::Null();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsExit(Component*)
{
    Dataset& d = Row();
    const std::string numero = d.FieldByName("NUMERO_DOCUMENTO").AsString();
    // As for entry invoices, an unchanged number is skipped unless it comes from the search, where
    // the column holds a key.
    if (numero == seq_anterior && !pela_pesquisa_)
        return;
    if (numero.empty()) {
        for (const char* c : {"SERIE", "ESPECIE", "CLIENTE_FORNECEDOR"})
            d.FieldByName(c).Clear();
        return;
    }
    // The flag decides how the value is read: typed 1500 is looked up as an invoice number, while
    // 98 from the search is looked up as a key.
    LeNotaSaida(Variant(numero), pela_pesquisa_);
}

// The output invoice by its number, or by its key when it comes from the search, within the manifest or the supplier's.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::LeNotaSaida(const Variant& Valor, bool PorSequencial)
{
    Dataset& d = Row();
    platform::db::Query q(nullptr, "Q_NotaSaida", "Data_Base");
    // POR_SEQUENCIAL switches the compared column, so one statement serves both ways in. The
    // manifest part narrows to the row's manifest or its master, and with no manifest the invoice
    // must be linked to the supplier through the carrier or the customer. The inner join leaves
    // out invoices without a customer. If several invoices share the number, the first row
    // returned is used.
    q.SQL().AddStrings(
        {"SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.SEQUENCIAL_ROMANEIO, NS.NOTA_SAIDA, NS.SERIE, NS.ESPECIE,",
         "       NF.CHAVE_ACESSO, C.RAZAO_SOCIAL",
         "  FROM TALVO_MAT.NOTA_SAIDA NS",
         " INNER JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
         "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
         " WHERE ((:POR_SEQUENCIAL = 1 AND NS.SEQUENCIAL_NOTA_SAIDA = :VALOR)",
         "     OR (:POR_SEQUENCIAL = 0 AND NS.NOTA_SAIDA = :VALOR))",
         "   AND ((:ROMANEIO IS NOT NULL AND (R.SEQUENCIAL_ROMANEIO = :ROMANEIO OR R.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO))",
         "     OR (:ROMANEIO IS NULL",
         "         AND (R.SEQUENCIAL_TRANSPORTADORA IN (SELECT T.SEQUENCIAL_TRANSPORTADORA FROM TALVO_VEN.TRANSPORTADORA T",
         "                                               WHERE T.ID_ENTIDADE = :ENTIDADE)",
         "           OR C.ID_ENTIDADE = :ENTIDADE OR (C.ID_ENTIDADE IS NULL AND C.CODIGO_CLIENTE = :FORNECEDOR))))"});
    q.ParamByName("POR_SEQUENCIAL").SetAsInteger(PorSequencial ? 1 : 0);
    q.ParamByName("VALOR").SetValue(Valor);
    q.ParamByName("ROMANEIO").SetValue(d.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
    q.ParamByName("ENTIDADE").SetValue(EntidadeFornecedor());
    q.ParamByName("FORNECEDOR").SetValue(Nota().FieldByName("CODIGO_FORNECEDOR").AsVariant());
    q.Open();
    if (q.IsEmpty())
        return;
    // The relation itself is held by key in the form; the columns below only describe the invoice
    // to the user.
    nota_saida_relacionada = q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant();
    // The row takes the invoice's own manifest. When 40 was typed as master and the invoice
    // travels on 41, the row ends up with 41.
    d.FieldByName("SEQUENCIAL_ROMANEIO").SetValue(q.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
    d.FieldByName("NUMERO_DOCUMENTO").SetValue(q.FieldByName("NOTA_SAIDA").AsVariant());
    d.FieldByName("SERIE").SetValue(q.FieldByName("SERIE").AsVariant());
    d.FieldByName("ESPECIE").SetValue(q.FieldByName("ESPECIE").AsVariant());
    d.FieldByName("CHAVE_ACESSO").SetValue(q.FieldByName("CHAVE_ACESSO").AsVariant());
    d.FieldByName("CLIENTE_FORNECEDOR").SetValue(q.FieldByName("RAZAO_SOCIAL").AsVariant());
    // Number and manifest were replaced by code, so they become the previous values, and leaving
    // either edit afterwards does not clear the invoice.
    seq_anterior = d.FieldByName("NUMERO_DOCUMENTO").AsString();
    rom_anterior = d.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
}

// Gives the kind for a model code of the Q_ModeloNP list. Codes 1 and 4 have no case of their own
// and become "NFP", as does any other value. The spelling matters, since MostraNotaProdutor
// compares with "NFe".
std::string U_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EspecieModelo(int Modelo)
{
    switch (Modelo) {
    case 5: return "NFe";
    case 6: return "NF";
    case 7: return "GTA";
    default: return "NFP";
    }
}

// Keeps kind and access key in line with the chosen model. Only model 5, the electronic invoice,
// takes a key: for 5 the edit opens and receives the focus, for 4 it is locked and a key typed
// before is removed, so that no key stays with a kind that has none.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::cbModeloNPCloseUp(Component*)
{
    Dataset& d = Row();
    const int modelo = d.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").AsInteger();
    d.FieldByName("ESPECIE").SetAsString(EspecieModelo(modelo));
    HabilitaChave(modelo == 5);
    if (modelo != 5)
        d.FieldByName("CHAVE_ACESSO").Clear();
    else if (edtChaveNP->CanFocus())
        edtChaveNP->SetFocus();
}

// Lists entities with a relationship of type 5, the same test DBEdit2Exit makes on a typed code.
// Column 1 returns CODIGO_ENTIDADE, the code the user sees; the exit handler turns it into the
// ID_ENTIDADE the property queries need.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton3Click(Component*)
{
    b_pesquisaClick(DBEdit2,
                    {"SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CPF/CNPJ\"",
                     "  FROM TALVO_VEN.ENTIDADE E",
                     " WHERE EXISTS (SELECT 1 FROM TALVO_VEN.RELACIONAMENTO_ENTIDADE R",
                     "                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND R.CODIGO_TIPO_ENTIDADE = 5)"},
                    {}, 1, false, 2, kFinalizado);
}

// Lists the rural properties of the producer already resolved into NP_ID_ENTIDADE. While that
// column is null the condition matches nothing, so the producer must be given first.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton12Click(Component*)
{
    b_pesquisaClick(DBEdit3,
                    {"SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.INSCRICAO_PRODUTOR \"Inscrição Produtor\",",
                     "       P.CEP \"Cep\", P.CNPJ_PROPRIEDADE \"CNPJ\", P.ENDERECO || ' ' || P.NUMERO \"Endereço\",",
                     "       P.TELEFONE \"Telefone\"",
                     "  FROM TALVO_PEC.PROPRIEDADE_RURAL P",
                     " WHERE P.ID_ENTIDADE = :ENTIDADE"},
                    {{"ENTIDADE", Row().FieldByName("NP_ID_ENTIDADE").AsVariant()}}, 1, false, 2, kFinalizado);
}

// Keeps the producer's code so that the exit can tell a new producer from one merely passed over.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Enter(Component*)
{
    vPecuaristaOld = Row().FieldByName("CODIGO_ENTIDADE").AsString();
}

// The producer among the cattle farmers; a new row takes the producer's first rural property.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Exit(Component*)
{
    Dataset& d = Row();
    const std::string codigo = d.FieldByName("CODIGO_ENTIDADE").AsString();
    // An empty code and "0" both mean no producer, so only the name is cleared and no message
    // appears.
    if (codigo.empty() || codigo == "0") {
        d.FieldByName("CLIENTE_FORNECEDOR").Clear();
        return;
    }
    platform::db::Query pecuarista(nullptr, "Q_Pecuarista", "Data_Base");
    pecuarista.SQL().AddStrings({"SELECT E.ID_ENTIDADE, E.NOME FROM TALVO_VEN.ENTIDADE E",
                                 " WHERE E.CODIGO_ENTIDADE = :CODIGO",
                                 "   AND EXISTS (SELECT 1 FROM TALVO_VEN.RELACIONAMENTO_ENTIDADE R",
                                 "                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND R.CODIGO_TIPO_ENTIDADE = 5)"});
    pecuarista.ParamByName("CODIGO").SetValue(d.FieldByName("CODIGO_ENTIDADE").AsVariant());
    pecuarista.Open();
    // Shows the message and takes the user back to the producer's code, for the two cases below in
    // which the code cannot be used.
    const auto volta = [&](const char* Mensagem) {
        MessageDlg(Mensagem, MsgDlgType::Information, mbOK);
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
    };
    if (pecuarista.IsEmpty()) {
        volta(kPecuaristaInvalido);
        d.FieldByName("CLIENTE_FORNECEDOR").Clear();
        return;
    }
    d.FieldByName("CLIENTE_FORNECEDOR").SetValue(pecuarista.FieldByName("NOME").AsVariant());
    // The code typed and the entity's ID are different keys. The ID is what SpeedButton12Click and
    // DBEdit3Exit filter by, so it is set before any property is looked up.
    d.FieldByName("NP_ID_ENTIDADE").SetValue(pecuarista.FieldByName("ID_ENTIDADE").AsVariant());
    // A property is proposed only for a new row whose producer has changed. On an existing row, or
    // on passing through the edit again, the property already chosen must not be overwritten: the
    // first exit with code 15 after "0" proposes one, the next exit with 15 stops here.
    if (d.State() != DatasetState::Insert || codigo == vPecuaristaOld)
        return;
    vPecuaristaOld = codigo;
    platform::db::Query propriedade(nullptr, "Q_PropriedadePecuarista", "Data_Base");
    propriedade.SQL().AddStrings({"SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO FROM TALVO_PEC.PROPRIEDADE_RURAL P",
                                  " WHERE P.ID_ENTIDADE = :ENTIDADE"});
    propriedade.ParamByName("ENTIDADE").SetValue(pecuarista.FieldByName("ID_ENTIDADE").AsVariant());
    propriedade.Open();
    // A new producer note needs a rural property, so a producer without one is sent back and the
    // name and property are emptied.
    if (propriedade.IsEmpty()) {
        volta(kSemPropriedadeRural);
        for (const char* c : {"CLIENTE_FORNECEDOR", "NP_ID_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL"})
            d.FieldByName(c).Clear();
        return;
    }
    // The first property returned is only a proposal; SpeedButton12 offers the producer's others.
    d.FieldByName("NP_ID_PROPRIEDADE_RURAL").SetValue(propriedade.FieldByName("ID_PROPRIEDADE_RURAL").AsVariant());
    d.FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(propriedade.FieldByName("DESCRICAO").AsVariant());
}

// Refreshes the description of a typed property. The entity is part of the condition, so a
// property of another producer is not found.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit3Exit(Component*)
{
    Dataset& d = Row();
    if (d.FieldByName("NP_ID_PROPRIEDADE_RURAL").IsNull())
        return;
    d.FieldByName("DESC_PROPRIEDADE_RURAL")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT DESCRICAO FROM TALVO_PEC.PROPRIEDADE_RURAL",
                                          " WHERE ID_PROPRIEDADE_RURAL = :PROPRIEDADE AND ID_ENTIDADE = :ENTIDADE"},
                                         {{"PROPRIEDADE", d.FieldByName("NP_ID_PROPRIEDADE_RURAL").AsVariant()},
                                          {"ENTIDADE", d.FieldByName("NP_ID_ENTIDADE").AsVariant()}}));
}

namespace {

// The CT-e the invoice's partner takes part in, authorised and not yet related by another purchase invoice: the
// CT-e row holds no invoice, the referencing row does.
const char* const kCTeDoParceiro =
    " WHERE C.SITUACAO = 'A'"
    "   AND :ENTIDADE IN (C.EMITENTE_ID_ENTIDADE, C.REMETENTE_ID_ENTIDADE, C.DESTINATARIO_ID_ENTIDADE,"
    "                     C.TOMADOR_ID_ENTIDADE, C.EXPEDIDOR_ID_ENTIDADE)"
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D"
    "                    WHERE D.ID_CTE = C.ID_CTE AND D.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)";

}

// Uses the same condition as edtNumeroCTeExit, so a CT-e offered here is also accepted there. The
// shared text begins with WHERE and refers to the alias C, so a query using it must name
// TALVO_FIS.CTE that way and supply ENTIDADE and NOTA. A CT-e related by this same invoice is
// still offered, since only other invoices exclude it.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::spbBuscaCTeClick(Component*)
{
    b_pesquisaClick(edtNumeroCTe,
                    {"SELECT C.ID_CTE \"CTE\", C.NUMERO_DOCUMENTO \"Número Documento\", C.SERIE \"Série\",",
                     "       C.ESPECIE \"Espécie\", E.NOME \"Fornecedor/Cliente\", C.DATA_EMISSAO \"Data Emissão\",",
                     "       C.CHAVE_ACESSO \"Chave Acesso\"",
                     "  FROM TALVO_FIS.CTE C",
                     "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE",
                     kCTeDoParceiro},
                    {{"ENTIDADE", EntidadeParceiro()}, {"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}},
                    1, true);
}

// Only the old code is kept. Result is not reset as in the other entry handlers, because the CT-e
// exit does not read it.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeEnter(Component*)
{
    cte_anterior = Row().FieldByName("ID_CTE").AsString();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeExit(Component*)
{
    Dataset& d = Row();
    const std::string cte = d.FieldByName("ID_CTE").AsString();
    // Without a CT-e its details go, and with them TIPO, which marks the row as one.
    if (cte.empty()) {
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO", "TIPO"})
            d.FieldByName(c).Clear();
        return;
    }
    // An unchanged CT-e is not read again, unless it was just chosen in the search.
    if (cte == cte_anterior && !pela_pesquisa_)
        return;
    cte_anterior = cte;
    platform::db::Query q(nullptr, "Q_CTe", "Data_Base");
    // The shared condition is a complete WHERE clause, so the test for the typed CT-e is added
    // after it with AND. A CT-e that is not authorised, not the partner's or taken by another
    // invoice is thus not found, even if its code is typed by hand.
    q.SQL().AddStrings({"SELECT E.NOME, C.NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.CHAVE_ACESSO, C.DATA_EMISSAO",
                        "  FROM TALVO_FIS.CTE C",
                        "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE",
                        kCTeDoParceiro,
                        "   AND C.ID_CTE = :CTE"});
    q.ParamByName("ENTIDADE").SetValue(EntidadeParceiro());
    q.ParamByName("NOTA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    q.ParamByName("CTE").SetValue(d.FieldByName("ID_CTE").AsVariant());
    q.Open();
    if (q.IsEmpty())
        return;
    // Copied apart from the loop because the issuer's NOME goes into a column of another name.
    d.FieldByName("CLIENTE_FORNECEDOR").SetValue(q.FieldByName("NOME").AsVariant());
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO"})
        d.FieldByName(c).SetValue(q.FieldByName(c).AsVariant());
    // Marks the row as a CT-e once the document has been found.
    d.FieldByName("TIPO").SetAsString("C");
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_FORNClick(Component*)
{
    b_pesquisaClick(edtforn,
                    {"SELECT 0 \"Código\", '<Todos>' \"Razão Social\", NULL \"Fantasia\" FROM DUAL",
                     "UNION ALL",
                     "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, F.NOME_FANTASIA FROM TALVO_MAT.FORNECEDOR F",
                     " ORDER BY 1"},
                    {}, 1, true);
}

// The producer notes of cattle bought with the buyer's freight that reached a reception.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::BT_NFPClick(Component*)
{
    // The other two codes of the tab narrow the list only when given: an empty reception accepts
    // any reception of the order, and supplier 0 or null accepts any supplier. Supplier 12 is
    // first turned into its entity, because the purchase order knows the entity and not the
    // supplier code. Notes already related to this invoice are left out.
    b_pesquisaClick(EDTnfp,
                    {"SELECT N.ID_NOTA_FISCAL_PRODUTOR \"Código\", N.NUMERO \"Número\", N.DATA_EMISSAO \"Data\",",
                     "       N.ESPECIE \"Espécie\"",
                     "  FROM TALVO_PEC.NOTA_FISCAL_PRODUTOR N",
                     " INNER JOIN TALVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO",
                     " WHERE O.TIPO_FRETE = 'C'",
                     "   AND EXISTS (SELECT 1 FROM TALVO_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO",
                     "                  AND (:RECEBIMENTO IS NULL OR R.ID_RECEBIMENTO_GADO = :RECEBIMENTO))",
                     "   AND (NVL(:FORNECEDOR, 0) = 0 OR O.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM TALVO_MAT.FORNECEDOR F",
                     "                                                     WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR))",
                     "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                     "                    WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                     "                      AND D.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR)",
                     " ORDER BY N.DATA_EMISSAO DESC"},
                    {{"RECEBIMENTO", Row().FieldByName("ID_RECEBIMENTO_GADO").AsVariant()},
                     {"FORNECEDOR", Row().FieldByName("CODIGO_FORNECEDOR").AsVariant()},
                     {"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}},
                    1, true);
}

// With a producer note in the row, only receptions of that note's purchase order are listed.
// Without one, a reception is listed when its order has at least one producer note. In both cases
// the order's TIPO_FRETE must be 'C', as in the producer note search.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_recebimentoClick(Component*)
{
    b_pesquisaClick(edtRecebimento,
                    {"SELECT R.ID_RECEBIMENTO_GADO \"Código\", R.DATA_EMISSAO \"Data Emissão\", R.VALOR \"Valor\"",
                     "  FROM TALVO_PEC.RECEBIMENTO_GADO R",
                     " INNER JOIN TALVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO",
                     " WHERE O.TIPO_FRETE = 'C'",
                     "   AND ((:NOTA_PRODUTOR IS NOT NULL AND O.ID_ORDEM_COMPRA_GADO = (SELECT N.ID_ORDEM_COMPRA_GADO",
                     "           FROM TALVO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_NOTA_FISCAL_PRODUTOR = :NOTA_PRODUTOR))",
                     "     OR (:NOTA_PRODUTOR IS NULL AND EXISTS (SELECT 1 FROM TALVO_PEC.NOTA_FISCAL_PRODUTOR N",
                     "                                             WHERE N.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)))",
                     " ORDER BY R.ID_RECEBIMENTO_GADO DESC"},
                    {{"NOTA_PRODUTOR", Row().FieldByName("ID_NOTA_FISCAL_PRODUTOR").AsVariant()}}, 1, true);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtfornExit(Component*)
{
    Dataset& d = Row();
    const std::string codigo = d.FieldByName("CODIGO_FORNECEDOR").AsString();
    if (codigo.empty() || codigo == "0") {
        d.FieldByName("CODIGO_FORNECEDOR").SetAsString("0");
        d.FieldByName("DESCRICAO_FORNECEDOR").SetAsString("<Todos>");
        return;
    }
    d.FieldByName("DESCRICAO_FORNECEDOR")
        .SetValue(U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                                        d.FieldByName("CODIGO_FORNECEDOR").AsVariant()));
}

// The note with its reception's freight; without a typed reception it takes its order's.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EDTnfpExit(Component*)
{
    Dataset& d = Row();
    if (d.FieldByName("ID_NOTA_FISCAL_PRODUTOR").IsNull())
        return;
    platform::db::Query q(nullptr, "Q_NotaProdutor", "Data_Base");
    // Note and reception are linked through the purchase order, as neither names the other. The
    // left join keeps a note whose order has no reception yet, with freight 0. When the order has
    // several receptions the query returns a row for each, and the first one is used.
    q.SQL().AddStrings({"SELECT N.ID_NOTA_FISCAL_PRODUTOR, N.NUMERO || ' - ' || TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') DESCRICAO_NOTA,",
                        "       N.SERIE, N.VALOR_TOTAL, NVL(R.VALOR_FRETE, 0) VALOR_FRETE, R.ID_RECEBIMENTO_GADO",
                        "  FROM TALVO_PEC.NOTA_FISCAL_PRODUTOR N",
                        "  LEFT JOIN TALVO_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO",
                        " WHERE N.ID_NOTA_FISCAL_PRODUTOR = :NOTA_PRODUTOR"});
    q.ParamByName("NOTA_PRODUTOR").SetValue(d.FieldByName("ID_NOTA_FISCAL_PRODUTOR").AsVariant());
    q.Open();
    if (q.IsEmpty())
        return;
    for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "DESCRICAO_NOTA", "SERIE", "VALOR_TOTAL", "VALOR_FRETE"})
        d.FieldByName(c).SetValue(q.FieldByName(c).AsVariant());
    // A reception already in the row was given by the user and is not replaced.
    if (!d.FieldByName("ID_RECEBIMENTO_GADO").IsNull())
        return;
    d.FieldByName("ID_RECEBIMENTO_GADO").SetValue(q.FieldByName("ID_RECEBIMENTO_GADO").AsVariant());
    // The reception now follows from the note, so its search is locked, and F3 with it. MostraAbas
    // unlocks it for the next row.
    b_recebimento->Enabled = false;
}

// Takes the freight from the reception in the row, replacing what the producer note brought.
// Without a reception the freight stays as it was.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit(Component*)
{
    Dataset& d = Row();
    if (d.FieldByName("ID_RECEBIMENTO_GADO").IsNull())
        return;
    d.FieldByName("VALOR_FRETE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_PEC.RECEBIMENTO_GADO", "VALOR_FRETE", "ID_RECEBIMENTO_GADO", "",
                                        d.FieldByName("ID_RECEBIMENTO_GADO").AsVariant()));
}
